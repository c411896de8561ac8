#!/usr/bin/perl
# Runs an engine for xboard and records how it ended.
#
# Usage, as xboard's engine command: engine-guard.pl ENGINE [ARGS...]
#
# xboard does not notice an engine that dies in the middle of a game: it only
# sees that engine's clock run out. So the guard starts the engine as its
# child, passes on the SIGINT and SIGTERM that xboard sends to a protocol
# version 1 engine (the engine itself starts with the default actions, as it
# would under xboard directly), and when the engine ends writes one line to
# engine-exit.txt in the current folder (the engine's folder): "exit N" or
# "signal N". The engine's standard error goes to engine-stderr.txt, where a
# sanitizer report lands. engine-pid.txt lets the match script end an
# engine that outlives the match.
use strict;
use warnings;

@ARGV or die "usage: engine-guard.pl ENGINE [ARGS...]\n";

my $pid = fork();
die "engine-guard: fork: $!\n" unless defined $pid;
if ($pid == 0) {
    $SIG{INT} = 'DEFAULT';
    $SIG{TERM} = 'DEFAULT';
    open(STDERR, '>', 'engine-stderr.txt') or die "engine-guard: engine-stderr.txt: $!\n";
    # (Without the warning that a statement after exec is unlikely to be
    # reached: perl prints it to xboard, as engine output, at compile time.)
    { no warnings 'exec'; exec { $ARGV[0] } @ARGV; }
    print STDERR "engine-guard: cannot start $ARGV[0]: $!\n";
    exit 127;
}

$SIG{INT} = sub { kill 'INT', $pid };
$SIG{TERM} = sub { kill 'TERM', $pid };
if (open(my $fh, '>', 'engine-pid.txt')) {
    print $fh "$pid\n";
    close $fh;
}

my $status;
while (1) {
    my $got = waitpid($pid, 0);
    if ($got == $pid) {
        $status = $?;
        last;
    }
    # Interrupted by a passed-on signal: wait on.
    if ($got == -1 && !kill(0, $pid)) {
        $status = -1;
        last;
    }
}

my $how = $status == -1 ? 'lost'
    : ($status & 127) ? 'signal ' . ($status & 127)
    : 'exit ' . ($status >> 8);
if (open(my $fh, '>>', 'engine-exit.txt')) {
    print $fh "$how\n";
    close $fh;
}
exit(($status == -1 || ($status & 127)) ? 1 : $status >> 8);
