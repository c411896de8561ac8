#!/usr/bin/env python3
"""Match statistics for scripts/match.sh: score, Elo, LOS and an SPRT.

Usage: match-stats.py [--sprt ELO0,ELO1] [--alpha A] [--beta B] [--check] RESULTS
       match-stats.py --self-test

RESULTS is kaisla's results in the order the games finished, one letter a
game: w (win), d (draw), l (loss); '-' or '' for none yet. The report gives
the score, the Elo difference with its 95% error margin and the likelihood
of superiority (LOS); with --sprt also the sequential test's verdict.
With --check it prints only the test's state after the last game and exits
10 when the test has stopped (a bound was crossed), 0 when it goes on.
Exit status 2 on bad arguments.

The model (logistic Elo, trinomial results):
- score s = (W + D/2) / N; Elo = -400 log10(1/s - 1).
- The 95% margin comes from the per-game variance of the score,
  var = (W (1-s)^2 + D (1/2-s)^2 + L s^2) / N, as s +- 1.96 sqrt(var/N)
  mapped to Elo: half the width of that interval.
- LOS = Phi((W - L) / sqrt(W + L)): draws say nothing about which is better.
- The SPRT is the generalised SPRT with the usual normal approximation for
  trinomial results and logistic Elo (the one fishtest used before it moved
  to pentanomial pairs):
      LLR = N (s1 - s0) (2 s - s0 - s1) / (2 var),  s_i = 1 / (1 + 10^(-elo_i/400)),
  with s and var estimated from the results so far. Its bounds are
  ln(beta/(1-alpha)) (accept H0: Elo <= elo0) and ln((1-beta)/alpha)
  (accept H1: Elo >= elo1). As in cutechess-cli, the LLR is held at 0 until
  there is at least one win, one draw and one loss: before that the variance
  estimate is degenerate (an early all-win run would otherwise "prove"
  anything). The test stops at the first game after which the LLR lies
  outside the bounds; games that finish later (with parallel games) count in
  the score but not in the verdict.
"""
import math
import sys
from statistics import NormalDist

Z95 = NormalDist().inv_cdf(0.975)  # 1.959964...


def elo_of_score(score):
    """Logistic Elo difference for a score in (0, 1); +-inf at the ends."""
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400.0 * math.log10(1.0 / score - 1.0) + 0.0  # no -0.0


def score_of_elo(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def score_and_variance(w, d, l):
    n = w + d + l
    s = (w + d / 2.0) / n
    var = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s**2) / n
    return s, var


def elo_with_margin(w, d, l):
    """(Elo difference, 95% margin); the margin is inf when the interval
    reaches a score of 0 or 1."""
    n = w + d + l
    s, var = score_and_variance(w, d, l)
    half = Z95 * math.sqrt(var / n)
    low, high = elo_of_score(s - half), elo_of_score(s + half)
    margin = (high - low) / 2 if math.isfinite(low) and math.isfinite(high) else math.inf
    return elo_of_score(s), margin


def los(w, l):
    """Likelihood of superiority: the chance that the better side is kaisla."""
    if w + l == 0:
        return 0.5
    return 0.5 * (1.0 + math.erf((w - l) / math.sqrt(2.0 * (w + l))))


def llr(w, d, l, elo0, elo1):
    """Log-likelihood ratio of H1 (elo1) against H0 (elo0); see the top."""
    if w == 0 or d == 0 or l == 0:
        return 0.0
    n = w + d + l
    s, var = score_and_variance(w, d, l)
    s0, s1 = score_of_elo(elo0), score_of_elo(elo1)
    return n * (s1 - s0) * (2 * s - s0 - s1) / (2 * var)


def sprt_bounds(alpha, beta):
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def sprt(results, elo0, elo1, alpha, beta):
    """Runs the test over the results in order. Returns (verdict, LLR,
    games): verdict 'H0', 'H1' or None, and the LLR and number of games at
    the stop (or after the last game when it did not stop)."""
    lower, upper = sprt_bounds(alpha, beta)
    count = {"w": 0, "d": 0, "l": 0}
    value = 0.0
    for games, result in enumerate(results, 1):
        count[result] += 1
        value = llr(count["w"], count["d"], count["l"], elo0, elo1)
        if value >= upper:
            return "H1", value, games
        if value <= lower:
            return "H0", value, games
    return None, value, len(results)


def fmt_elo(value):
    return ("+inf" if value > 0 else "-inf") if math.isinf(value) else "%+.1f" % value


def report(results, test):
    w, d, l = (results.count(c) for c in "wdl")
    n = w + d + l
    lines = []
    if n == 0:
        lines.append("score: no finished games")
    else:
        s, _ = score_and_variance(w, d, l)
        elo, margin = elo_with_margin(w, d, l)
        lines.append("score: %.1f%% (%d wins, %d draws, %d losses in %d games)" % (100 * s, w, d, l, n))
        lines.append("Elo difference: %s +/- %s (95%%)" % (fmt_elo(elo), "inf" if math.isinf(margin) else "%.1f" % margin))
        lines.append("LOS: %.1f%%" % (100 * los(w, l)))
    if test:
        lines.append(sprt_line(results, *test))
    return "\n".join(lines)


def sprt_line(results, elo0, elo1, alpha, beta):
    verdict, value, games = sprt(results, elo0, elo1, alpha, beta)
    lower, upper = sprt_bounds(alpha, beta)
    head = {"H1": "H1 accepted", "H0": "H0 accepted", None: "inconclusive"}[verdict]
    line = "SPRT: %s (LLR %.2f, bounds %.2f, %.2f; elo0 %g, elo1 %g, alpha %g, beta %g) after %d game%s" % (
        head, value, lower, upper, elo0, elo1, alpha, beta, games, "" if games == 1 else "s")
    if games < len(results):
        line += "; %d more finished after the stop, not counted in the test" % (len(results) - games)
    return line


def self_test():
    """Known values, worked out by hand (to 4 digits) from the formulas above."""
    failures = 0

    def check(name, got, want, tolerance=1e-3):
        nonlocal failures
        same = got == want if not isinstance(want, float) or math.isinf(want) else abs(got - want) <= tolerance
        if not same:
            failures += 1
            print("FAIL  %s: got %r, want %r" % (name, got, want))

    # Elo of a score: 50% is even; 75% is 400 log10(3); 1/(1+10^-0.5) is 200.
    for score, want in [(0.5, 0.0), (0.75, 190.8485), (0.25, -190.8485),
                        (1 / (1 + 10**-0.5), 200.0), (1.0, math.inf), (0.0, -math.inf)]:
        check("elo_of_score(%g)" % score, elo_of_score(score), want)

    # 30 wins, 40 draws, 30 losses: s = 0.5, var = (30/4 + 30/4) / 100 = 0.15;
    # half-width 1.96 sqrt(0.0015) = 0.075909, and the Elo of 0.575909 is 53.156.
    # 60/20/20: s = 0.7, var = (60*0.09 + 20*0.04 + 20*0.49) / 100 = 0.16,
    # half-width 0.078399, Elo of 0.778399 and of 0.621601: 218.25 and 86.23.
    for (w, d, l), want_elo, want_margin in [((30, 40, 30), 0.0, 53.158),
                                              ((60, 20, 20), 147.19, 66.01),
                                              ((10, 0, 0), math.inf, math.inf)]:
        elo, margin = elo_with_margin(w, d, l)
        check("Elo of %d/%d/%d" % (w, d, l), elo, want_elo, 0.01)
        check("margin of %d/%d/%d" % (w, d, l), margin, want_margin, 0.01)

    # LOS = Phi((W-L)/sqrt(W+L)): even is 0.5; 20-10 gives Phi(1.8257) = 0.9660.
    for (w, l), want in [((30, 30), 0.5), ((20, 10), 0.9660), ((10, 20), 0.0340), ((0, 0), 0.5)]:
        check("LOS %d-%d" % (w, l), los(w, l), want, 1e-4)

    # LLR for elo0 0, elo1 10: s0 = 0.5, s1 = 1/(1+10^-0.025) = 0.5143868.
    # 30/40/30: 100 * 0.0143868 * (1 - 1.0143868) / 0.3 = -0.06899.
    # 60/20/20: 100 * 0.0143868 * (1.4 - 1.0143868) / 0.32 = 1.73367.
    # A result kind missing: held at 0.
    for (w, d, l), want in [((30, 40, 30), -0.06899), ((60, 20, 20), 1.73367),
                            ((10, 5, 0), 0.0), ((10, 0, 5), 0.0)]:
        check("LLR %d/%d/%d" % (w, d, l), llr(w, d, l, 0, 10), want, 1e-4)

    check("bounds for 0.05, 0.05", sprt_bounds(0.05, 0.05)[1], math.log(19), 1e-9)
    check("bounds for 0.05, 0.05", sprt_bounds(0.05, 0.05)[0], -math.log(19), 1e-9)

    # The test stops at the first game past a bound: 60/20/20 in blocks of
    # "wwwdl" gains about 0.0173 a game; it crosses ln 19 = 2.944 after
    # 167 games (LLR 2.965; 166 games give 2.913), and the 33 games after it
    # do not count.
    # Losses mirror it to H0; an even run never stops.
    up = "wwwdl" * 40
    verdict, value, games = sprt(up, 0, 10, 0.05, 0.05)
    check("H1 verdict", verdict, "H1")
    check("H1 stop game", games, 167)
    mirrored = up.translate(str.maketrans("wl", "lw"))
    verdict, value, games = sprt(mirrored, -10, 0, 0.05, 0.05)
    check("H0 verdict", verdict, "H0")
    check("H0 stop game", games, 167)
    verdict, value, games = sprt("wdl" * 100, 0, 10, 0.05, 0.05)
    check("even run verdict", verdict, None)
    check("even run games", games, 300)
    check("report names the games after the stop",
          "33 more finished after the stop" in sprt_line(up, 0, 10, 0.05, 0.05), True)

    print("match-stats self-test: %d checks failed" % failures if failures else "match-stats self-test: ok")
    return 1 if failures else 0


def parse(argv):
    test, check_only, results = None, False, None
    elos, alpha, beta = None, 0.05, 0.05
    i = 0
    while i < len(argv):
        arg = argv[i]
        if arg in ("--sprt", "--alpha", "--beta"):
            if i + 1 >= len(argv):
                raise ValueError("%s needs a value" % arg)
            value = argv[i + 1]
            i += 2
            if arg == "--sprt":
                parts = value.split(",")
                if len(parts) != 2:
                    raise ValueError("SPRT must be elo0,elo1, not '%s'" % value)
                elos = tuple(float(p) for p in parts)
                if not elos[0] < elos[1]:
                    raise ValueError("SPRT needs elo0 < elo1, not '%s'" % value)
            elif arg == "--alpha":
                alpha = float(value)
            else:
                beta = float(value)
            continue
        if arg == "--check":
            check_only = True
        elif results is None and not arg.startswith("--"):
            results = arg
        else:
            raise ValueError("unknown argument '%s'" % arg)
        i += 1
    results = (results or "").replace("-", "")
    if any(c not in "wdl" for c in results):
        raise ValueError("RESULTS may hold only w, d and l, not '%s'" % results)
    for name, value in (("ALPHA", alpha), ("BETA", beta)):
        if not 0 < value < 0.5:
            raise ValueError("%s must lie between 0 and 0.5, not %g" % (name, value))
    if elos:
        test = (elos[0], elos[1], alpha, beta)
    if check_only and not test:
        raise ValueError("--check needs --sprt")
    return results, test, check_only


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    try:
        results, test, check_only = parse(argv)
    except ValueError as error:
        sys.stderr.write("match-stats: %s\n" % error)
        return 2
    if check_only:
        line = sprt_line(results, *test)
        print(line)
        return 10 if not line.startswith("SPRT: inconclusive") else 0
    print(report(results, test))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
