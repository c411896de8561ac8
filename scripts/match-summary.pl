#!/usr/bin/perl
# Sums up a match that scripts/match.sh played.
#
# Usage: match-summary.pl OUT               the whole match: table, statistics
#                                            and exit status
#        match-summary.pl --game DIR        one line for one game
#        match-summary.pl --sprt-check OUT  the SPRT's state after the games
#                                            that have ended; exit status 10
#                                            when it has stopped, 0 when not
#
# Reads, for each game folder: game.txt (kaisla's colour, xboard's exit
# status, seconds), game.pgn (result and xboard's reason), xboard.txt
# (xboard's own messages, e.g. 'Illegal move "a1a8" from first machine'),
# and for each engine folder engine-exit.txt, engine-stuck.txt and
# engine-stderr.txt from the engine guard.
#
# Exit status 0 when kaisla never crashed, made an illegal move (or rejected a
# legal one), lost on time, made a false claim or hung, and every game ended;
# 1 otherwise. When the opponent is a second kaisla (OPPONENT kaisla or
# self), its faults count too.
#
# The score, Elo, LOS and SPRT come from match-stats.py beside this script,
# over the finished games in the order they ended (OUT/finished.txt).
use strict;
use warnings;
use File::Basename qw(dirname);

my $stats_script = dirname(__FILE__) . '/match-stats.py';
$| = 1; # its lines before those of match-stats.py

my @kinds = ('crash', 'illegal', 'forfeit', 'claim', 'hang');
my %label = (
    crash => 'crashes',
    illegal => 'illegal moves',
    forfeit => 'time forfeits',
    claim => 'false claims',
    hang => 'hangs',
);

sub slurp {
    my ($path) = @_;
    open(my $fh, '<', $path) or return undef;
    local $/;
    my $text = <$fh>;
    close $fh;
    return $text;
}

sub read_keys {
    my ($path) = @_;
    my %keys;
    my $text = slurp($path) // return \%keys;
    $keys{$1} = $2 while $text =~ /^(\w+)=(.*)$/mg;
    return \%keys;
}

sub other { return $_[0] eq 'white' ? 'black' : 'white' }

# How the opponent is named in the report, and whether it is a kaisla too:
# 'self' is the same kaisla, 'kaisla' a second one (KAISLA_B).
sub opponent_kind {
    my ($match) = @_;
    my $opponent = $match->{opponent} // '';
    return ('kaisla (opponent)', 1) if $opponent eq 'self';
    return ('kaisla B', 1) if $opponent eq 'kaisla';
    return ('opponent', 0);
}

# How one engine's process ended, from its guard's files: '' when it quit
# normally, otherwise the fault kind and a description.
# xboard sends SIGTERM along with "quit" to end an engine: the normal end of
# most engines, but kaisla must ignore it (it still has its log to finish).
sub engine_end {
    my ($dir, $is_kaisla) = @_;
    return ('', '') unless -d $dir;
    return ('crash', 'did not start') unless -e "$dir/engine-pid.txt";
    return ('hang', 'still running 10 s after the game') if -e "$dir/engine-stuck.txt";
    my $exit = slurp("$dir/engine-exit.txt");
    return ('', 'end not recorded') unless defined $exit && $exit =~ /\S/;
    chomp $exit;
    $exit =~ s/\n.*//s;
    return ('', '') if $exit eq 'exit 0';
    return ('', "ended by SIGTERM after the game") if $exit eq 'signal 15' && !$is_kaisla;
    my %name = (2 => 'INT', 6 => 'ABRT', 9 => 'KILL', 11 => 'SEGV', 13 => 'PIPE', 15 => 'TERM');
    if ($exit =~ /^signal (\d+)$/ && $name{$1}) {
        $exit .= " (SIG$name{$1})";
        $exit .= ', which kaisla must ignore' if $1 == 2 || $1 == 15;
    }
    return ('crash', $exit);
}

sub count_plies {
    my ($movetext) = @_;
    $movetext =~ s/\{[^}]*\}//g;
    $movetext =~ s/;[^\n]*//g;
    1 while $movetext =~ s/\([^()]*\)//g;
    my $plies = 0;
    for my $token (split ' ', $movetext) {
        next if $token =~ /^\d+\.+$/ || $token =~ /^(1-0|0-1|1\/2-1\/2|\*)$/;
        $token =~ s/^\d+\.+//;
        $plies++ if length $token;
    }
    return $plies;
}

# Everything about one game. Faults are kept per colour; the caller maps the
# colours to kaisla and its opponent.
sub analyse_game {
    my ($dir, $both_kaisla) = @_;
    my $info = read_keys("$dir/game.txt");
    my %game = (
        dir => $dir,
        color => $info->{kaisla_color} // 'white',
        status => $info->{xboard_status} // '?',
        seconds => $info->{seconds} // 0,
        result => '*',
        reason => '',
        plies => 0,
        faults => { white => {}, black => {} },
        notes => [],
        timed_out => 0,
    );
    ($game{number}) = $dir =~ /(\d+)\/?$/;
    $game{number} = defined $game{number} ? $game{number} + 0 : 0;

    my $pgn = slurp("$dir/game.pgn") // '';
    if ($pgn =~ /\[Result "([^"]*)"\]/) {
        $game{result} = $1;
    }
    (my $movetext = $pgn) =~ s/^\[.*\]\s*$//mg;
    $game{plies} = count_plies($movetext);
    if ($movetext =~ /\{([^{}]*)\}\s*(?:1-0|0-1|1\/2-1\/2|\*)\s*$/) {
        ($game{reason} = $1) =~ s/\s+/ /g;
    }

    my $loser = $game{result} eq '1-0' ? 'black' : $game{result} eq '0-1' ? 'white' : '';
    my $reason = $game{reason};
    my $faults = $game{faults};
    if ($reason =~ /^(White|Black) wins on time/) {
        $faults->{ other(lc $1) }{forfeit} = $reason;
    } elsif ($reason =~ /^(White|Black)'s flag fell/) {
        $faults->{ lc $1 }{forfeit} = $reason;
    } elsif ($reason =~ /^Both flags fell/) {
        $faults->{$_}{forfeit} = $reason for qw(white black);
    } elsif ($loser && $reason =~ /Forfeit due to (invalid|illegal) move|False illegal-move claim/) {
        $faults->{$loser}{illegal} = $reason;
    } elsif ($loser && $reason =~ /False (win|draw|loss)? ?claim/i) {
        $faults->{$loser}{claim} = $reason;
    }

    # xboard names the side that sent an illegal move: first is White.
    my $out = slurp("$dir/xboard.txt") // '';
    while ($out =~ /Illegal move "([^"]*)" from (first|second) machine/g) {
        my $side = $2 eq 'first' ? 'white' : 'black';
        $faults->{$side}{illegal} //= "illegal move $1";
    }
    while ($out =~ /Illegal move "([^"]*)" \(rejected by (first|second) chess program\)/g) {
        my $side = $2 eq 'first' ? 'white' : 'black';
        $faults->{$side}{illegal} //= "rejected the move $1";
    }

    my %engine_dir = ($game{color} => "$dir/kaisla", other($game{color}) => "$dir/opponent");
    for my $side (qw(white black)) {
        my $is_kaisla = $side eq $game{color} || $both_kaisla;
        my ($kind, $what) = engine_end($engine_dir{$side}, $is_kaisla);
        if ($kind) {
            $faults->{$side}{$kind} = "engine: $what";
            # An engine that died loses on time: that is the crash, not a
            # second fault.
            delete $faults->{$side}{forfeit} if $kind eq 'crash';
        } elsif ($what) {
            push @{ $game{notes} }, "$side engine: $what";
        }
        my $stderr = slurp("$engine_dir{$side}/engine-stderr.txt") // '';
        if ($stderr =~ /(\S[^\n]*)/) {
            push @{ $game{notes} }, "$side engine wrote to standard error: $1";
        }
    }

    # timeout(1) ends with 124 when its limit ran out, 137 after its KILL.
    if ($game{status} eq '124' || $game{status} eq '137') {
        $game{timed_out} = 1;
    } elsif ($game{status} ne '0') {
        push @{ $game{notes} }, "xboard ended with status $game{status}";
    }
    return \%game;
}

sub kaisla_score {
    my ($game) = @_;
    my $r = $game->{result};
    return 'draw' if $r eq '1/2-1/2';
    return 'unfinished' unless $r eq '1-0' || $r eq '0-1';
    return ($r eq '1-0') == ($game->{color} eq 'white') ? 'win' : 'loss';
}

sub describe_game {
    my ($game, $opponent_label) = @_;
    my $opp = other($game->{color});
    my $score = kaisla_score($game);
    my $line = sprintf('game %d: kaisla %s, %s %s (%s), %d plies, %d s',
        $game->{number}, $game->{color}, $game->{result}, $score,
        $game->{reason} || 'no reason given', $game->{plies}, $game->{seconds});
    my @faults;
    for my $side ($game->{color}, $opp) {
        my $who = $side eq $game->{color} ? 'kaisla' : $opponent_label;
        for my $kind (@kinds) {
            my $what = $game->{faults}{$side}{$kind} // next;
            push @faults, "$who $kind: $what";
        }
    }
    push @faults, "timed out after $game->{seconds} s: hang" if $game->{timed_out};
    $line .= "\n    FAULT $_" for @faults;
    $line .= "\n    note: $_" for @{ $game->{notes} };
    return $line;
}

# The game folders, and kaisla's results (w, d, l) of the finished games in
# the order they ended: as finished.txt lists them, then any it does not.
sub game_dirs {
    my ($out) = @_;
    opendir(my $dh, $out) or die "match-summary: cannot read $out: $!\n";
    my @dirs = sort grep { /^game-\d+$/ && -d "$out/$_" } readdir $dh;
    closedir $dh;
    return @dirs;
}

sub results_in_order {
    my ($out, $games) = @_;
    my %by_number = map { $_->{number} => $_ } @$games;
    my (@order, %seen);
    for my $number (split ' ', slurp("$out/finished.txt") // '') {
        push @order, $number if $by_number{$number} && !$seen{$number}++;
    }
    push @order, grep { !$seen{$_} } sort { $a <=> $b } keys %by_number;
    my %letter = (win => 'w', draw => 'd', loss => 'l');
    return join '', map { $letter{ kaisla_score($by_number{$_}) } // '' } @order;
}

sub sprt_options {
    my ($match) = @_;
    return () unless length($match->{sprt} // '');
    return ('--sprt', $match->{sprt}, '--alpha', $match->{alpha} // 0.05, '--beta', $match->{beta} // 0.05);
}

if (@ARGV == 2 && $ARGV[0] eq '--game') {
    my $match = read_keys("$ARGV[1]/../match.txt");
    my ($label, $both_kaisla) = opponent_kind($match);
    print describe_game(analyse_game($ARGV[1], $both_kaisla), $label), "\n";
    exit 0;
}

if (@ARGV == 2 && $ARGV[0] eq '--sprt-check') {
    my $out = $ARGV[1];
    my $match = read_keys("$out/match.txt");
    my ($label, $both_kaisla) = opponent_kind($match);
    my @games = map { analyse_game("$out/$_", $both_kaisla) } game_dirs($out);
    my $results = results_in_order($out, [grep { kaisla_score($_) ne 'unfinished' } @games]);
    system('python3', $stats_script, sprt_options($match), '--check', $results);
    exit($? == -1 || $? & 127 ? 2 : $? >> 8);
}

@ARGV == 1 or die "usage: match-summary.pl OUT | --game DIR | --sprt-check OUT\n";
my $out = $ARGV[0];
my $match = read_keys("$out/match.txt");
my ($opponent_label, $both_kaisla) = opponent_kind($match);
my $self_play = ($match->{opponent} // '') eq 'self';
my @dirs = game_dirs($out);
my @finished;

my %count = (win => 0, draw => 0, loss => 0, unfinished => 0);
my %fault = (kaisla => { map { $_ => 0 } @kinds }, opponent => { map { $_ => 0 } @kinds });
my %where;
my $timed_out = 0;
my $game_seconds = 0;
for my $name (@dirs) {
    my $game = analyse_game("$out/$name", $both_kaisla);
    $count{ kaisla_score($game) }++;
    push @finished, $game unless kaisla_score($game) eq 'unfinished';
    $game_seconds += $game->{seconds};
    for my $side (qw(white black)) {
        my $who = ($side eq $game->{color} || $self_play) ? 'kaisla' : 'opponent';
        for my $kind (keys %{ $game->{faults}{$side} }) {
            $fault{$who}{$kind}++;
            push @{ $where{$who}{$kind} }, $game->{number};
        }
    }
    if ($game->{timed_out}) {
        $timed_out++;
        push @{ $where{game}{hang} }, $game->{number};
    }
}

my $games = @dirs;
my $opponent = $match->{opponent} // '?';
$opponent = 'kaisla B' if $opponent eq 'kaisla';
my $points = $count{win} + $count{draw} / 2;
my $finished = $games - $count{unfinished};
print "\n== kaisla against $opponent: $games games, ", ($match->{mps} // '?'), " moves in ",
    ($match->{tc} // '?'), " min\n";
printf "kaisla: %d wins, %d draws, %d losses, %d unfinished; %.1f of %d points\n",
    $count{win}, $count{draw}, $count{loss}, $count{unfinished}, $points, $finished;
my $other = $self_play ? 'kaisla' : $opponent;
printf "%-30s %8s %10s\n", '', 'kaisla', $self_play ? '' : $other;
for my $kind (@kinds) {
    my $row = sprintf "%-30s %8d", $label{$kind}, $fault{kaisla}{$kind} + ($kind eq 'hang' ? $timed_out : 0);
    $row .= sprintf " %10d", $fault{opponent}{$kind} unless $self_play;
    my @games = (@{ $where{kaisla}{$kind} // [] }, @{ $where{opponent}{$kind} // [] });
    push @games, @{ $where{game}{hang} // [] } if $kind eq 'hang';
    my %seen;
    @games = grep { !$seen{$_}++ } sort { $a <=> $b } @games;
    $row .= "   (games " . join(', ', @games) . ")" if @games;
    print "$row\n";
}
print "(in self-play both engines are kaisla and count as kaisla)\n" if $self_play;
print "(kaisla B is the opponent kaisla: its faults count as kaisla's do)\n" if $both_kaisla && !$self_play;
print "hangs count games that ran past the ${\($match->{game_timeout} // '?')} s limit ($timed_out)",
    " and engines still running after their game\n";
printf "wall time: %d s (games %d s)\n", $match->{wall_seconds} // $game_seconds, $game_seconds;
print "games: $out/games.pgn, per game: $out/game-NNN/\n";

# Score, Elo, LOS and the SPRT's verdict, over the finished games.
my $results = results_in_order($out, \@finished);
system('python3', $stats_script, sprt_options($match), $results) == 0
    or print "(match-stats.py failed: no statistics)\n";

my $bad = $count{unfinished} + $timed_out;
$bad += $fault{kaisla}{$_} for @kinds;
$bad += $fault{opponent}{$_} for $both_kaisla ? @kinds : ();
if ($bad) {
    print "RESULT: FAIL (kaisla faults, hangs or unfinished games above)\n";
    exit 1;
}
print "RESULT: PASS\n";
exit 0;
