/*
 * Runs the command-line reader on short argument lists and checks its three outcomes: Run with a
 * filled setup, Done with a text to print, and Wrong with a message that names the offending
 * argument. All tests go through one helper, which supplies the program name and returns outcome,
 * setup and message together.
 */
#include "engine/commandline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Read {
  CommandLine result;
  EngineSetup setup;
  std::string message;
};

// The list is taken by value, so the program name goes into a copy. It has no null pointer at its
// end, so the reader must go by the count. The setup's paths are plain C strings that may point at
// the arguments after the list is gone; pass string literals.
Read read(std::vector<const char*> args) {
  args.insert(args.begin(), "kaisla");
  Read r;
  r.result = readCommandLine(static_cast<int>(args.size()), args.data(), r.setup, r.message);
  return r;
}

// Without switches the protocol decides: protocol 1 keeps book.txt and
// logfile.txt in the working folder, the later protocols play strong, log to
// the state folder and may fall back to the installed book.
TEST(CommandLine, NoArgumentsLeaveItToTheProtocol) {
  const Read r = read({});
  EXPECT_EQ(r.result, CommandLine::Run);
  EXPECT_STREQ(r.setup.bookPath, "book.txt");
  EXPECT_STREQ(r.setup.logPath, "logfile.txt");
  EXPECT_TRUE(r.setup.logByProtocol);
  EXPECT_TRUE(r.setup.bookFallback);
  EXPECT_FALSE(r.setup.styleChosen);
  EXPECT_FALSE(r.setup.speakXboard);
}

// Naming a log ends the choice by protocol, and naming a book ends the fallback to the installed
// one. The word "none" is no file name: it gives a null log path.
TEST(CommandLine, BookAndLogPaths) {
  const Read r = read({"--book", "/usr/share/games/kaisla/book.txt", "--log", "/tmp/game.log"});
  EXPECT_EQ(r.result, CommandLine::Run);
  EXPECT_STREQ(r.setup.bookPath, "/usr/share/games/kaisla/book.txt");
  EXPECT_STREQ(r.setup.logPath, "/tmp/game.log");
  EXPECT_FALSE(r.setup.logByProtocol);
  EXPECT_FALSE(r.setup.bookFallback);
  EXPECT_EQ(read({"--log", "none"}).setup.logPath, nullptr);
  EXPECT_TRUE(read({"--xboard"}).setup.speakXboard);
}

TEST(CommandLine, HelpAndVersionEndAtOnce) {
  // The unknown switch after --version is not reported, since reading ends at the first switch
  // that finishes the run.
  const Read version = read({"--version", "--bogus"});
  EXPECT_EQ(version.result, CommandLine::Done);
  EXPECT_EQ(version.message, std::string("kaisla ") + KAISLA_VERSION + "\n");
  const Read help = read({"--help"});
  EXPECT_EQ(help.result, CommandLine::Done);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(help.message.rfind("usage: kaisla", 0), 0u);
}

TEST(CommandLine, WrongArgumentsAreNamed) {
  // The offender is last in each list, which lets args.back() serve as the expected text. In the
  // final list --book has its value, and --log is the one that lacks it. The first element spells
  // out its type because the loop deduces the element type from it.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--bogus"}, {"--book"}, {"--log"}, {"book.txt"}, {"--book", "b", "--log"}}) {
    const Read r = read(args);
    EXPECT_EQ(r.result, CommandLine::Wrong) << args.back();
    EXPECT_NE(r.message.find(args.back()), std::string::npos) << r.message;
  }
}

TEST(CommandLine, StyleHashAndThreads) {
  const Read plain = read({});
  EXPECT_EQ(plain.setup.style, SearchStyle::Classic);
  EXPECT_EQ(plain.setup.hashMegabytes, DefaultHashMegabytes);
  EXPECT_EQ(plain.setup.threads, 1);
  const Read r = read({"--style", "strong", "--hash", "64", "--threads", "2"});
  EXPECT_EQ(r.result, CommandLine::Run);
  EXPECT_EQ(r.setup.style, SearchStyle::Strong);
  EXPECT_EQ(r.setup.hashMegabytes, 64);
  EXPECT_EQ(r.setup.threads, 2);
  EXPECT_TRUE(r.setup.styleChosen);
  // A repeated switch overrides the earlier one.
  EXPECT_EQ(read({"--style", "strong", "--style", "classic"}).setup.style, SearchStyle::Classic);
}

TEST(CommandLine, WrongStyleHashAndThreadsAreNamed) {
  // The values cover numbers too small, too large or negative, and a number with text after it.
  // Where the value is missing, the message names the switch itself.
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--style", "fast"},
                                               {"--style"},
                                               {"--hash", "0"},
                                               {"--hash", "16MB"},
                                               {"--hash", "99999999"},
                                               {"--threads", "65"},
                                               {"--threads", "-1"},
                                               {"--threads"}}) {
    const Read r = read(args);
    EXPECT_EQ(r.result, CommandLine::Wrong) << args.back();
    EXPECT_NE(r.message.find(args.back()), std::string::npos) << r.message;
  }
}

}  // namespace
