// kaisla-tune: fits the strong evaluation's weights (eval/strong/params.h)
// to self-play positions from kaisla-datagen, by Texel's method: the
// evaluation for White, through a sigmoid, should predict each position's
// game result. Every position is first made quiet: replaced by the end of
// its quiescence line (search/strong/search.h), which is what the search
// would evaluate there. Each is then traced once (eval/strong/tapered.h):
// how often it uses each entry of the table, and the king-danger counts.
// The fit then needs only those counts:
//
//   1. K, the sigmoid's scale, minimising the mean squared error of
//      sigmoid(K * eval) against the results with the weights in force;
//   2. the weights, by Adam over the whole set at every step, against
//      lambda * result + (1 - lambda) * sigmoid(K * search score); with
//      positions held out, those of the step that did best on them;
//   3. the table, rounded to whole centipawns, written as params.inc.
//
// It prints the error before and after, and fails when the fit did not
// lower it.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/tables.h"
#include "eval/strong/params.h"
#include "eval/strong/tapered.h"
#include "notation/fen.h"
#include "search/strong/search.h"

namespace {

struct Settings {
  std::vector<std::string> data;
  std::string output;
  long positions = 0;  // the first this many of the data, 0 for all
  long holdout = 0;    // games of at least this many positions are not fitted on, only measured
  int threads = 1;
  int epochs = 1000;
  double lambda = 1.0;
  double rate = 1.0;              // Adam's step, centipawns
  int report = 100;               // epochs between progress lines
  std::vector<std::string> fit;   // the fields whose weights change; empty for all
  std::vector<std::string> hold;  // fields kept as they are whatever `fit` says
};

// Splits a comma-separated list of field names into `names`.
void appendNames(const std::string& value, std::vector<std::string>& names) {
  for (std::size_t start = 0; start <= value.size();) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    if (comma > start) names.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
}

// One use of a table entry: index, and uses for White less uses for Black.
struct Term {
  std::uint16_t index;
  std::int16_t count;
};

// A traced position.
struct Sample {
  std::uint32_t first;  // its terms in the term list
  std::uint16_t terms;
  std::uint8_t phase;
  std::uint8_t endgameScale[2];  // of the end game's part when it favours White, Black
  bool scaledIfWhiteAhead, scaledIfBlackAhead;
  bool oppositeBishops;
  bool danger[2];                            // that side's king attack counts (two attackers or more)
  std::uint8_t inputs[2][KingDangerInputs];  // the counts its units multiply (KingDangerInput)
  float result;                              // for White: 1, 0.5 or 0
  float score;                               // the search's, for White, centipawns
};

struct DataSet {
  std::vector<Sample> samples;
  std::vector<Term> terms;
  double worstDifference = 0;  // of the model from the engine's evaluation, with the weights in force
};

constexpr int Weights = 2 * ParamCount;  // middlegame and endgame values, entry by entry
constexpr int Patience = 10;             // reports without a better held-out error that end the fit
constexpr int PolishPasses = 4;          // rounds of moving rounded weights a centipawn,
constexpr int PolishMoves = 32;          // each trying this many, the steepest first
const int UnitsIndex = paramIndex(Params.kingDangerUnits[0]);
const int CapIndex = paramIndex(Params.kingDangerCap);

double evaluateSample(const Sample& s, const Term* terms, const double* w, double* gradient = nullptr,
                      double factor = 0);

// The weights in force, as the fit holds them.
std::vector<double> weightsInForce() {
  Pair pairs[ParamCount];
  paramsToPairs(Params, pairs);
  std::vector<double> w(Weights);
  for (int i = 0; i < ParamCount; ++i) w[2 * i] = pairs[i].mg, w[2 * i + 1] = pairs[i].eg;
  return w;
}
const std::vector<double> InForce = weightsInForce();

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Reads "FEN | result | score" lines, skipping comments.
bool readLines(const Settings& settings, std::vector<std::string>& lines) {
  for (const std::string& path : settings.data) {
    std::ifstream in(path);
    if (!in) {
      std::fprintf(stderr, "kaisla-tune: cannot read %s\n", path.c_str());
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      lines.push_back(line);
      if (settings.positions > 0 && static_cast<long>(lines.size()) >= settings.positions) return true;
    }
  }
  return true;
}

// The ply a line's position stands at, from its side to move and move number.
long plyOf(const std::string& line) {
  std::istringstream fields(line);
  std::string placement, side, castling, ep, halfmoves;
  long fullmove = 0;
  fields >> placement >> side >> castling >> ep >> halfmoves >> fullmove;
  return 2 * fullmove + (side == "b");
}

// FNV-1a.
std::uint64_t hashText(const std::string& text, std::uint64_t h = 0xCBF29CE484222325ull) {
  for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

// Puts the games in an order of their own and takes the last `holdout`
// positions' games, whole, into `held`. A game is a run of lines whose plies
// rise (kaisla-datagen writes each game whole, and every game starts at the
// same ply); games are ordered by a hash of their text, so that the same
// games in any order, as threads finish them, give the same fit.
void orderGames(std::vector<std::string>& lines, long holdout, std::vector<std::string>& held) {
  struct Game {
    std::uint64_t hash;
    std::size_t first, count;
  };
  std::vector<Game> games;
  long previous = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const long ply = plyOf(lines[i]);
    if (ply <= previous) games.back().count = i - games.back().first;
    if (ply <= previous || games.empty()) games.push_back({hashText(""), i, 0});
    previous = ply;
  }
  if (!games.empty()) games.back().count = lines.size() - games.back().first;
  for (Game& g : games)
    for (std::size_t i = g.first; i < g.first + g.count; ++i) g.hash = hashText(lines[i], g.hash);
  std::sort(games.begin(), games.end(), [&](const Game& a, const Game& b) {
    return a.hash != b.hash ? a.hash < b.hash : lines[a.first] < lines[b.first];
  });
  std::vector<std::string> ordered;
  ordered.reserve(lines.size());
  std::size_t heldGames = 0, heldPositions = 0;
  while (heldGames < games.size() && static_cast<long>(heldPositions) < holdout)
    heldPositions += games[games.size() - 1 - heldGames++].count;
  for (std::size_t g = 0; g < games.size(); ++g)
    for (std::size_t i = games[g].first; i < games[g].first + games[g].count; ++i)
      (g + heldGames < games.size() ? ordered : held).push_back(std::move(lines[i]));
  lines = std::move(ordered);
}

// The quiet leaf of one line's position, traced into `set`; false when the
// line is malformed, and nothing added when the position cannot be tuned on
// (its quiescence line ends in mate, or no weight changes its value).
bool traceLine(const std::string& line, DataSet& set, EvalTrace& trace) {
  const std::size_t bar = line.find('|'), bar2 = line.find('|', bar + 1);
  if (bar == std::string::npos || bar2 == std::string::npos) return false;
  Position pos, leaf;
  std::string error;
  if (!parseFen(line.substr(0, bar), pos, error)) return false;
  const double result = std::atof(line.c_str() + bar + 1), score = std::atof(line.c_str() + bar2 + 1);
  if (std::abs(quiescenceLeaf(pos, leaf)) >= StrongMateBound) return true;
  const int white = traceTapered(leaf, trace);
  if (trace.dead) return true;

  Sample s{};
  s.first = static_cast<std::uint32_t>(set.terms.size());
  for (int i = 0; i < ParamCount; ++i)
    if (trace.uses[i]) set.terms.push_back({static_cast<std::uint16_t>(i), static_cast<std::int16_t>(trace.uses[i])});
  s.terms = static_cast<std::uint16_t>(set.terms.size() - s.first);
  s.phase = static_cast<std::uint8_t>(trace.phase);
  s.endgameScale[White] = static_cast<std::uint8_t>(trace.endgameScale[White]);
  s.endgameScale[Black] = static_cast<std::uint8_t>(trace.endgameScale[Black]);
  s.scaledIfWhiteAhead = trace.scaledIfWhiteAhead;
  s.scaledIfBlackAhead = trace.scaledIfBlackAhead;
  s.oppositeBishops = trace.oppositeBishops;
  for (int side = White; side <= Black; ++side) {
    s.danger[side] = trace.kingDanger[side];
    for (int k = 0; k < KingDangerInputs; ++k)
      s.inputs[side][k] = static_cast<std::uint8_t>(std::min(trace.kingInputs[side][k], 255));
  }
  s.result = static_cast<float>(result);
  s.score = static_cast<float>(score);
  set.samples.push_back(s);
  // The model leaves out only the engine's rounding.
  const double model = evaluateSample(s, set.terms.data(), InForce.data());
  set.worstDifference = std::max(set.worstDifference, std::abs(model - white));
  return true;
}

// The lines, resolved and traced on every thread; the set keeps their order.
bool loadData(const Settings& settings, const std::vector<std::string>& lines, DataSet& set) {
  const int threads = settings.threads;
  std::vector<DataSet> parts(threads);
  std::atomic<long> bad{-1};
  std::vector<std::thread> workers;
  const std::size_t share = (lines.size() + threads - 1) / threads;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      EvalTrace trace;
      const std::size_t begin = std::min(lines.size(), t * share), end = std::min(lines.size(), begin + share);
      for (std::size_t i = begin; i < end; ++i)
        if (!traceLine(lines[i], parts[t], trace)) bad = static_cast<long>(i);
    });
  for (std::thread& w : workers) w.join();
  if (bad >= 0) {
    std::fprintf(stderr, "kaisla-tune: not a position line: %s\n", lines[bad].c_str());
    return false;
  }
  for (DataSet& part : parts) {
    const auto offset = static_cast<std::uint32_t>(set.terms.size());
    for (Sample s : part.samples) {
      s.first += offset;
      set.samples.push_back(s);
    }
    set.terms.insert(set.terms.end(), part.terms.begin(), part.terms.end());
    set.worstDifference = std::max(set.worstDifference, part.worstDifference);
  }
  return true;
}

// The evaluation for White with the weights `w` (mg, eg of entry i at 2i,
// 2i + 1), as replayTrace computes it but without rounding. With `gradient`,
// adds d(eval)/d(w) times `factor` to it.
double evaluateSample(const Sample& s, const Term* terms, const double* w, double* gradient, double factor) {
  double mg = 0, eg = 0;
  for (const Term* t = terms + s.first; t != terms + s.first + s.terms; ++t) {
    mg += t->count * w[2 * t->index];
    eg += t->count * w[2 * t->index + 1];
  }
  // King danger: min(cap, units^2 / divisor) of the units above zero, for
  // each side that attacks with two pieces or more.
  double units[2][2] = {{0, 0}, {0, 0}};
  bool capped[2][2] = {{false, false}, {false, false}};
  for (int side = White; side <= Black; ++side) {
    if (!s.danger[side]) continue;
    const double sign = side == White ? 1 : -1;
    for (int phase = 0; phase < 2; ++phase) {
      double u = 0;
      for (int k = 0; k < KingDangerInputs; ++k) u += s.inputs[side][k] * w[2 * (UnitsIndex + k) + phase];
      if (u < 0) u = 0;
      const double danger = u * u / KingDangerDivisor, cap = w[2 * CapIndex + phase];
      units[side][phase] = u;
      capped[side][phase] = danger > cap;
      (phase ? eg : mg) += sign * std::min(danger, cap);
    }
  }
  // The end game's share, scaled by the pawns of the side it favours.
  const double mgShare = s.phase / double(PhaseTotal),
               egShare = (1 - mgShare) * s.endgameScale[eg > 0 ? White : Black] / EndgameScaleFull;
  double value = mg * mgShare + eg * egShare;
  const double scale = ((value > 0 ? s.scaledIfWhiteAhead : s.scaledIfBlackAhead) ? 1.0 / DrawishDivisor : 1.0) /
                       (s.oppositeBishops ? OppositeBishopsDivisor : 1);
  value *= scale;
  if (gradient) {
    const double dMg = factor * mgShare * scale, dEg = factor * egShare * scale;
    for (const Term* t = terms + s.first; t != terms + s.first + s.terms; ++t) {
      gradient[2 * t->index] += t->count * dMg;
      gradient[2 * t->index + 1] += t->count * dEg;
    }
    for (int side = White; side <= Black; ++side) {
      if (!s.danger[side]) continue;
      const double sign = side == White ? 1 : -1;
      for (int phase = 0; phase < 2; ++phase) {
        const double d = sign * (phase ? dEg : dMg);
        if (capped[side][phase]) {
          gradient[2 * CapIndex + phase] += d;
          continue;
        }
        for (int k = 0; k < KingDangerInputs; ++k)
          gradient[2 * (UnitsIndex + k) + phase] += d * 2 * units[side][phase] / KingDangerDivisor * s.inputs[side][k];
      }
    }
  }
  return value;
}

// What a position should score: its result, blended with its search score.
double targetOf(const Sample& s, double k, double lambda) {
  return lambda * s.result + (1 - lambda) * sigmoid(k * s.score);
}

// The samples are summed in this many shares whatever the number of
// threads (more threads than shares wait), each share's sum kept apart and
// the shares added in their order, so that a fit comes out the same on any
// number of threads.
constexpr int Shares = 8;

// Runs `job(begin, end, share)` over the samples, share by share, on every thread.
template <class Job>
void forEachShare(const Settings& settings, std::size_t count, Job job) {
  std::vector<std::thread> workers;
  const std::size_t share = (count + Shares - 1) / Shares;
  for (int t = 0; t < settings.threads; ++t)
    workers.emplace_back([&job, count, share, t, threads = settings.threads] {
      for (int k = t; k < Shares; k += threads) {
        const std::size_t begin = std::min(count, k * share), end = std::min(count, begin + share);
        job(begin, end, k);
      }
    });
  for (std::thread& w : workers) w.join();
}

// The mean squared error of sigmoid(k * eval) against the targets.
double meanError(const Settings& settings, const DataSet& set, const double* w, double k, double lambda) {
  std::vector<double> sums(Shares, 0.0);
  forEachShare(settings, set.samples.size(), [&](std::size_t begin, std::size_t end, int share) {
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const Sample& s = set.samples[i];
      const double e = sigmoid(k * evaluateSample(s, set.terms.data(), w)) - targetOf(s, k, lambda);
      sum += e * e;
    }
    sums[share] = sum;
  });
  double total = 0;
  for (double s : sums) total += s;
  return total / static_cast<double>(set.samples.size());
}

// K by golden-section search on the results alone.
double fitK(const Settings& settings, const DataSet& set, const double* w) {
  double low = 0.0001, high = 0.05;
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double a = high - ratio * (high - low), b = low + ratio * (high - low);
  double fa = meanError(settings, set, w, a, 1.0), fb = meanError(settings, set, w, b, 1.0);
  for (int step = 0; step < 40; ++step) {
    if (fa < fb) {
      high = b, b = a, fb = fa;
      a = high - ratio * (high - low);
      fa = meanError(settings, set, w, a, 1.0);
    } else {
      low = a, a = b, fa = fb;
      b = low + ratio * (high - low);
      fb = meanError(settings, set, w, b, 1.0);
    }
  }
  return (low + high) / 2;
}

// The error's gradient over the whole set.
void errorGradient(const Settings& settings, const DataSet& set, const double* w, double k, double* gradient) {
  std::vector<std::vector<double>> parts(Shares, std::vector<double>(Weights, 0.0));
  forEachShare(settings, set.samples.size(), [&](std::size_t begin, std::size_t end, int share) {
    double* g = parts[share].data();
    for (std::size_t i = begin; i < end; ++i) {
      const Sample& s = set.samples[i];
      const double p = sigmoid(k * evaluateSample(s, set.terms.data(), w));
      // d(error)/d(eval), the sigmoid's slope included; then the evaluation's own gradient.
      const double factor = 2 * (p - targetOf(s, k, settings.lambda)) * p * (1 - p) * k;
      evaluateSample(s, set.terms.data(), w, g, factor);
    }
  });
  const double n = static_cast<double>(set.samples.size());
  for (int i = 0; i < Weights; ++i) {
    gradient[i] = 0;
    for (const auto& part : parts) gradient[i] += part[i];
    gradient[i] /= n;
  }
}

void usage() {
  std::fprintf(stderr,
               "usage: kaisla-tune --data FILE [--data FILE ...] [--output FILE] [--positions N] [--holdout N]\n"
               "                   [--threads N] [--epochs N] [--lambda L] [--rate R] [--report N]\n"
               "                   [--fit FIELD[,FIELD...]] [--hold FIELD[,FIELD...]]\n");
}

bool parseArguments(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--data")
      s.data.push_back(value);
    else if (arg == "--output")
      s.output = value;
    else if (arg == "--positions")
      s.positions = std::atol(value.c_str());
    else if (arg == "--holdout")
      s.holdout = std::atol(value.c_str());
    else if (arg == "--threads")
      s.threads = std::atoi(value.c_str());
    else if (arg == "--epochs")
      s.epochs = std::atoi(value.c_str());
    else if (arg == "--lambda")
      s.lambda = std::atof(value.c_str());
    else if (arg == "--rate")
      s.rate = std::atof(value.c_str());
    else if (arg == "--report")
      s.report = std::atoi(value.c_str());
    else if (arg == "--fit")
      appendNames(value, s.fit);
    else if (arg == "--hold")
      appendNames(value, s.hold);
    else
      return false;
  }
  return !s.data.empty() && s.threads >= 1 && s.threads <= 256 && s.epochs >= 0 && s.lambda >= 0 && s.lambda <= 1 &&
         s.rate > 0 && s.report >= 1 && s.positions >= 0 && s.holdout >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parseArguments(argc, argv, settings)) {
    usage();
    return 2;
  }
  buildTables();

  // Step 0. The fields fitted: the named ones only when some are named (new
  // terms fitted against a table that stays as it is), never the held ones (a
  // refit that keeps the material where it is). Checked before the data is
  // read, which takes a while: a misspelt name ends the run at once.
  std::vector<char> fitted(Weights, settings.fit.empty());
  const auto mark = [&](const std::vector<std::string>& names, char value) {
    for (const std::string& name : names) {
      const ParamField* field = nullptr;
      for (int f = 0; f < ParamFieldCount; ++f)
        if (name == ParamFields[f].name) field = &ParamFields[f];
      if (!field) {
        std::fprintf(stderr, "kaisla-tune: no field %s in the table\n", name.c_str());
        return false;
      }
      std::fill(fitted.begin() + 2 * field->first, fitted.begin() + 2 * (field->first + field->count), value);
    }
    return true;
  };
  if (!mark(settings.fit, 1) || !mark(settings.hold, 0)) return 2;

  // Step 1. The positions, made quiet and traced.
  std::vector<std::string> lines;
  if (!readLines(settings, lines)) return 2;
  // Some games are kept apart, to measure what the fit does to positions
  // it did not see.
  const std::size_t read = lines.size();
  std::vector<std::string> holdoutLines;
  orderGames(lines, settings.holdout, holdoutLines);
  DataSet set, holdout;
  if (!loadData(settings, lines, set) || !loadData(settings, holdoutLines, holdout)) return 2;
  lines = {};
  if (set.samples.empty()) {
    std::fprintf(stderr, "kaisla-tune: no positions to tune on\n");
    return 2;
  }
  std::printf(
      "positions: %zu fitted and %zu held out of %zu read (the rest end in mate or are dead draws), %zu terms\n",
      set.samples.size(), holdout.samples.size(), read, set.terms.size());
  std::printf("the model's largest difference from the evaluation: %.2f centipawns (rounding)\n", set.worstDifference);
  if (set.worstDifference > 2) {
    std::fprintf(stderr, "kaisla-tune: the traces do not add up to the evaluation\n");
    return 1;
  }

  // Step 2. The weights in force, and K for them.
  std::vector<double> w = InForce;
  const double k = fitK(settings, set, w.data());
  const double before = meanError(settings, set, w.data(), k, settings.lambda);
  std::printf("K: %.6f (sigmoid(K * centipawns))\n", k);
  std::printf("error before: %.6f (results alone: %.6f), lambda %.2f\n", before,
              meanError(settings, set, w.data(), k, 1.0), settings.lambda);
  if (!holdout.samples.empty())
    std::printf("held-out error before: %.6f (results alone: %.6f)\n",
                meanError(settings, holdout, w.data(), k, settings.lambda),
                meanError(settings, holdout, w.data(), k, 1.0));
  std::fflush(stdout);

  // Step 3. Adam, on the fields marked in step 0.
  const double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-8;
  std::vector<double> gradient(Weights), m(Weights, 0.0), v(Weights, 0.0);
  // With positions held out, the weights kept are those that did best on
  // them at a report: the fit stops where it begins to learn the fitted
  // games rather than chess.
  std::vector<double> best = w;
  double bestHeldOut = holdout.samples.empty() ? 0 : meanError(settings, holdout, w.data(), k, settings.lambda);
  int bestEpoch = 0;
  for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
    errorGradient(settings, set, w.data(), k, gradient.data());
    const double correction1 = 1 - std::pow(beta1, epoch), correction2 = 1 - std::pow(beta2, epoch);
    for (int i = 0; i < Weights; ++i) {
      if (!fitted[i]) continue;
      m[i] = beta1 * m[i] + (1 - beta1) * gradient[i];
      v[i] = beta2 * v[i] + (1 - beta2) * gradient[i] * gradient[i];
      w[i] -= settings.rate * (m[i] / correction1) / (std::sqrt(v[i] / correction2) + epsilon);
    }
    if (epoch % settings.report == 0 || epoch == settings.epochs) {
      std::printf("epoch %d: error %.6f", epoch, meanError(settings, set, w.data(), k, settings.lambda));
      if (!holdout.samples.empty()) {
        const double heldOut = meanError(settings, holdout, w.data(), k, settings.lambda);
        std::printf(", held out %.6f (results alone %.6f)", heldOut, meanError(settings, holdout, w.data(), k, 1.0));
        if (heldOut < bestHeldOut) bestHeldOut = heldOut, bestEpoch = epoch, best = w;
      }
      std::printf("\n");
      if (!holdout.samples.empty() && epoch - bestEpoch >= Patience * settings.report) break;
      std::fflush(stdout);
    }
  }

  if (!holdout.samples.empty()) {
    std::printf("kept the weights of epoch %d, the best on the held-out positions\n", bestEpoch);
    w = best;
  }

  // Step 4. Whole centipawns, polished: rounding every weight on its own can
  // cost more than the fit's last steps won (a weight of king danger's units
  // moves the square of a sum), so the weights whose error falls most
  // steeply are then moved a centipawn down the slope, one at a time, each
  // move kept only when it lowers the fitted error.
  for (double& x : w) x = static_cast<double>(std::lround(x));
  double error = meanError(settings, set, w.data(), k, settings.lambda);
  for (int pass = 0; pass < PolishPasses; ++pass) {
    errorGradient(settings, set, w.data(), k, gradient.data());
    std::vector<int> steepest;
    for (int i = 0; i < Weights; ++i)
      if (fitted[i] && gradient[i] != 0) steepest.push_back(i);
    const auto count = std::min<std::size_t>(steepest.size(), PolishMoves);
    std::partial_sort(steepest.begin(), steepest.begin() + static_cast<std::ptrdiff_t>(count), steepest.end(),
                      [&](int a, int b) { return std::abs(gradient[a]) > std::abs(gradient[b]); });
    int moved = 0;
    for (std::size_t j = 0; j < count; ++j) {
      const int i = steepest[j];
      const double step = gradient[i] > 0 ? -1 : 1;
      w[i] += step;
      const double tried = meanError(settings, set, w.data(), k, settings.lambda);
      if (tried < error)
        error = tried, ++moved;
      else
        w[i] -= step;
    }
    std::printf("polish %d: %d of %zu weights moved, error %.6f\n", pass + 1, moved, count, error);
    std::fflush(stdout);
    if (moved == 0) break;
  }
  Pair pairs[ParamCount];
  for (int i = 0; i < ParamCount; ++i)
    pairs[i] = {static_cast<int>(std::lround(w[2 * i])), static_cast<int>(std::lround(w[2 * i + 1]))};
  const double after = meanError(settings, set, w.data(), k, settings.lambda);
  std::printf("error after: %.6f (results alone: %.6f)\n", after, meanError(settings, set, w.data(), k, 1.0));
  if (!holdout.samples.empty())
    std::printf("held-out error after: %.6f (results alone: %.6f)\n",
                meanError(settings, holdout, w.data(), k, settings.lambda),
                meanError(settings, holdout, w.data(), k, 1.0));
  if (!settings.output.empty()) {
    std::FILE* out = std::fopen(settings.output.c_str(), "w");
    const std::string text = writeParams(paramsFromPairs(pairs));
    if (!out || std::fputs(text.c_str(), out) < 0 || std::fclose(out) != 0) {
      std::fprintf(stderr, "kaisla-tune: cannot write %s\n", settings.output.c_str());
      return 2;
    }
    std::printf("table written to %s\n", settings.output.c_str());
  }
  if (settings.epochs > 0 && !(after < before)) {
    std::fprintf(stderr, "kaisla-tune: the fit did not lower the error\n");
    return 1;
  }
  return 0;
}
