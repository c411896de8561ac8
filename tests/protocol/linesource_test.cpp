/*
 * Checks the two kinds of LineSource, one fed by a reader on a stream and one by a script in
 * memory, and the splitting of a line into its command and the rest. The reader tests send text
 * through a pipe, drain the source with readAll or take lines by index, and stop the reader before
 * they close its stream. The script tests need no stream: blank lines part the text into batches,
 * and only lines of a revealed batch count as waiting.
 */
#include "protocol/linesource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Runs until nextLine reports the end, so a source that neither meets "quit" nor ends would hold
// the test here.
std::vector<std::string> readAll(LineSource source) {
  std::vector<std::string> lines;
  Line line;
  while (nextLine(source, line)) lines.push_back(std::string(line.text) + (line.cut ? " [cut]" : ""));
  return lines;
}

TEST(InputReader, ReadsLinesAndStopsAfterQuit) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string longLine(MaxLineLength + 50, 'x');
  const std::string text = "new\r\nusermove e2e4\n" + longLine + "\n\nquit\nnever read\n";
  ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fds[1]);
  std::FILE* file = fdopen(fds[0], "r");
  InputReader reader;
  startReader(reader, file);
  const std::vector<std::string> lines = readAll(readerSource(reader));
  stopReader(reader);
  std::fclose(file);
  // The reader hands a blank line on as an empty string, where a script takes it as the end of a
  // batch.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"new", "usermove e2e4", std::string(MaxLineLength, 'x') + " [cut]", "", "quit"}));
}

TEST(InputReader, LinesCanBeTakenOutOfTurn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* file = fdopen(fds[0], "r");
  InputReader reader;
  startReader(reader, file);
  LineSource source = readerSource(reader);
  const std::string text = "ping 1\n?\nforce\n";
  // The write end stays open, so the reader may still be at work: the loop below waits for all
  // three lines before one is taken by index.
  ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  while (waitingLines(source) < 3) usleep(1000);
  EXPECT_STREQ(waitingLine(source, 1), "?");
  Line taken;
  takeLine(source, 1, taken);
  EXPECT_STREQ(taken.text, "?");
  EXPECT_EQ(waitingLines(source), 2);
  // The text has no "quit", so closing the pipe is what lets readAll finish.
  close(fds[1]);
  EXPECT_EQ(readAll(source), (std::vector<std::string>{"ping 1", "force"}));
  stopReader(reader);
  std::fclose(file);
}

// More lines than the ring holds: the reader waits for room, nothing is lost.
TEST(InputReader, AFullRingHoldsTheReaderBack) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string text;
  for (int i = 0; i < 3 * InputReader::Capacity; ++i) text += "ping " + std::to_string(i) + "\n";
  // Nothing reads the pipe yet, so the whole text must fit in its buffer or this write blocks.
  ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fds[1]);
  std::FILE* file = fdopen(fds[0], "r");
  InputReader reader;
  startReader(reader, file);
  const std::vector<std::string> lines = readAll(readerSource(reader));
  stopReader(reader);
  std::fclose(file);
  ASSERT_EQ(lines.size(), 3u * InputReader::Capacity);
  EXPECT_EQ(lines.back(), "ping " + std::to_string(3 * InputReader::Capacity - 1));
}

TEST(ScriptSource, BatchesArriveWhenTheEngineWaitsOrIdles) {
  ScriptSource script;
  loadScript(script, "go\n?\n\nping 1\nforce\n\n\nquit\n");
  LineSource source = scriptSource(script);
  Line line;
  ASSERT_TRUE(nextLine(source, line));
  EXPECT_STREQ(line.text, "go");
  EXPECT_EQ(waitingLines(source), 1) << "the rest of the first batch";
  takeLine(source, 0, line);
  EXPECT_STREQ(line.text, "?");
  EXPECT_EQ(waitingLines(source), 0) << "the next batch waits for the engine";
  for (int i = 0; i < script.revealAfter; ++i) idleLines(source);
  EXPECT_EQ(waitingLines(source), 2) << "an endless search sees it after a while";
  EXPECT_STREQ(waitingLine(source, 1), "force");
  // Once "force" is taken, nextLine itself moves on to "quit", past the doubled blank line.
  EXPECT_EQ(readAll(source), (std::vector<std::string>{"ping 1", "force", "quit"}));
}

// The end of line and carriage returns dropped, a line longer than
// MaxLineLength cut and marked, a line ended at a '\0'. A script loaded
// again holds only the new text, from its start.
TEST(ScriptSource, ShapesTheLines) {
  ScriptSource script;
  loadScript(script, "ping 1\nforce\n\nquit\n");
  LineSource source = scriptSource(script);
  Line line;
  ASSERT_TRUE(nextLine(source, line));
  const std::string longLine(MaxLineLength + 50, 'x');
  // "force" from the first load must not reappear. "\r\n" also counts as blank, a line of exactly
  // MaxLineLength stays whole, and "last" needs no newline.
  loadScript(script, "new\r\r\n" + longLine + "\n\r\nab" + std::string(1, '\0') + "cd\n" +
                         std::string(MaxLineLength, 'y') + "\nlast");
  EXPECT_EQ(waitingLines(source), 2) << "the first batch, up to the blank line";
  EXPECT_STREQ(waitingLine(source, 0), "new");
  EXPECT_EQ(readAll(source), (std::vector<std::string>{"new", std::string(MaxLineLength, 'x') + " [cut]", "ab",
                                                       std::string(MaxLineLength, 'y'), "last"}));
}

TEST(SplitCommand, WordAndRest) {
  const Words w = splitCommand("  usermove   e2e4 ");
  EXPECT_EQ(w.command, "usermove");
  // Spaces before the rest are dropped, the one after it is kept.
  EXPECT_STREQ(w.rest, "e2e4 ");
  EXPECT_EQ(splitCommand("").command, "");
  EXPECT_STREQ(splitCommand("quit").rest, "");
}

}  // namespace
