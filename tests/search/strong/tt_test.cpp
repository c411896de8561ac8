/*
 * Checks the transposition table by storing entries and probing for them: first that fields
 * survive the round trip, then which entry leaves a full bucket, then how a second result for the
 * same key is merged. Each test sizes its own table, since the bucket count decides which keys
 * collide.
 */
#include "search/strong/tt.h"

#include <gtest/gtest.h>

namespace {

TEST(TableTest, StoredEntriesComeBackWithEveryField) {
  TranspositionTable table;
  resizeTable(table, 1);
  EXPECT_EQ(table.bucketCount * BucketEntries * sizeof(TableEntry), std::size_t{1} << 20);
  // Negative and mate scores, negative depth (quiescence) and every bound.
  const struct {
    Key key;
    std::uint16_t move;
    int score, eval, depth, bound;
  } stored[] = {
      {0x1234567890abcdefull, 0x0fff, -31990, 17, 12, BoundExact},
      {0xfedcba0987654321ull, 0x1234, 31999, -32001, 0, BoundLower},
      {0x0000000000000001ull, 0, -5, 250, -1, BoundUpper},
  };
  for (const auto& e : stored) storeTable(table, e.key, e.move, e.score, e.eval, e.depth, e.bound);
  for (const auto& e : stored) {
    const TableHit hit = probeTable(table, e.key);
    ASSERT_TRUE(hit.found) << e.key;
    EXPECT_EQ(hit.move, e.move);
    EXPECT_EQ(hit.score, e.score);
    EXPECT_EQ(hit.eval, e.eval);
    EXPECT_EQ(hit.depth, e.depth);
    EXPECT_EQ(hit.bound, e.bound);
  }
  // Only bit 0 differs from the first stored key, so a near match must not count as a hit.
  EXPECT_FALSE(probeTable(table, 0x1234567890abcdeeull).found) << "a key differing in one bit";
  clearTable(table);
  EXPECT_FALSE(probeTable(table, stored[0].key).found);
}

// Keys of one bucket: the same low bits.
Key keyInBucket(const TranspositionTable& table, int n) {
  // The bucket count divides 2^20 exactly, so it is a power of two and one less is a mask of all
  // index bits. The part that varies with n starts at bit 40, above that mask, so keys differ but
  // share the last bucket.
  return (static_cast<Key>(n + 1) << 40) | (table.bucketCount - 1);
}

TEST(TableTest, AFullBucketGivesUpItsShallowestEntryAndKeepsDeepOnes) {
  TranspositionTable table;
  resizeTable(table, 1);
  for (int n = 0; n < BucketEntries; ++n) storeTable(table, keyInBucket(table, n), 1, 0, 0, 10 + n, BoundExact);
  // At depth 5 the newcomer is shallower than all the entries there, yet it still gets a slot.
  storeTable(table, keyInBucket(table, BucketEntries), 1, 0, 0, 5, BoundExact);
  EXPECT_FALSE(probeTable(table, keyInBucket(table, 0)).found) << "depth 10 was the shallowest";
  for (int n = 1; n <= BucketEntries; ++n) EXPECT_TRUE(probeTable(table, keyInBucket(table, n)).found) << n;

  // In a later search, old entries go before deep ones.
  advanceTableAge(table);
  storeTable(table, keyInBucket(table, 0), 1, 0, 0, 1, BoundExact);
  EXPECT_TRUE(probeTable(table, keyInBucket(table, 0)).found);
}

TEST(TableTest, TheSameKeyKeepsItsMoveAndADeeperBound) {
  TranspositionTable table;
  resizeTable(table, 1);
  const Key key = 0xabcdefull;
  storeTable(table, key, 0x0123, 50, 10, 12, BoundLower);
  // Nine plies shallower than the stored 12, this result is dropped; the one at depth 11 below is
  // close enough to replace it.
  storeTable(table, key, 0, 40, 10, 3, BoundUpper);
  TableHit hit = probeTable(table, key);
  EXPECT_EQ(hit.depth, 12) << "a much shallower bound does not replace a deep one";
  storeTable(table, key, 0, 40, 10, 11, BoundUpper);
  hit = probeTable(table, key);
  EXPECT_EQ(hit.depth, 11);
  EXPECT_EQ(hit.move, 0x0123) << "a result without a move keeps the old one";
}

}  // namespace
