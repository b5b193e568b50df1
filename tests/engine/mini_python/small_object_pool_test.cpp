#include "app/engine/mini_python/small_object_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {
namespace {

struct Taken {
  unsigned char* at;
  std::size_t bytes;
  unsigned char mark;
};

bool intact(const Taken& block) {
  for (std::size_t i = 0; i < block.bytes; ++i) {
    if (block.at[i] != block.mark) return false;
  }
  return true;
}

TEST(SmallObjectPool, LiveBlocksNeverOverlapAndKeepTheirBytesAcrossFreesAndReuse) {
  // Enough blocks of every size to cross several slabs, freed every other one and taken
  // again: a free list that handed out a live block, or linked over one, shows here.
  std::vector<Taken> live;
  const std::size_t sizes[] = {1, 16, 17, 24, 32, 40, 48, 63, 64};
  for (int round = 0; round < 3000; ++round) {
    for (const std::size_t bytes : sizes) {
      auto* at = static_cast<unsigned char*>(poolAllocate(bytes));
      const auto mark = static_cast<unsigned char>(live.size() * 31 + 7);
      std::memset(at, mark, bytes);
      live.push_back({at, bytes, mark});
    }
  }
  std::vector<Taken> kept;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (i % 2 == 0) {
      poolFree(live[i].at, live[i].bytes);
    } else {
      kept.push_back(live[i]);
    }
  }
  for (std::size_t i = 0; i < live.size() / 2; ++i) {
    const std::size_t bytes = sizes[i % std::size(sizes)];
    auto* at = static_cast<unsigned char*>(poolAllocate(bytes));
    std::memset(at, 0xA5, bytes);
    kept.push_back({at, bytes, 0xA5});
  }
  std::set<std::uintptr_t> starts;
  for (const Taken& block : kept) {
    EXPECT_TRUE(intact(block));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.at) % 16, 0u);
    EXPECT_TRUE(starts.insert(reinterpret_cast<std::uintptr_t>(block.at)).second);
  }
  for (const Taken& block : kept) poolFree(block.at, block.bytes);
}

TEST(SmallObjectPool, TextsMadeAndDroppedByTheMillionStayWhole) {
  // The texts of a program that builds and drops lists of short and long texts.
  for (int pass = 0; pass < 2; ++pass) {
    ValueVector texts;
    for (int i = 0; i < 200000; ++i) {
      texts.push_back(i % 3 == 0 ? Value::text(u"una frase larga de más de siete unidades")
                                 : Value::text(std::u16string(1 + i % 7, u'a' + i % 26)));
    }
    for (int i = 0; i < 200000; i += 1000) {
      const std::u16string expected =
          i % 3 == 0 ? u"una frase larga de más de siete unidades"
                     : std::u16string(1 + i % 7, u'a' + i % 26);
      ASSERT_EQ(texts[i].asText(), expected);
    }
  }
}

}  // namespace
}  // namespace trevalin::mini_python
