// The workbook's string pool giving back the texts no cell holds: kept ids keep their texts,
// dropped ids are reused, every kept text is still found after the index loses the dropped
// ones' slots, long and non-ASCII texts; and the engine reclaiming after bulk writes while the
// ids its cells hold stay as they were.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "addin/host/LiteralValueWriter.h"
#include "hosts/embedded/StringPool.h"

namespace tf::embedded {
namespace {

using host::Area;

// Short texts (held whole in the index's tags), long ones, 100 KB ones and non-ASCII ones.
std::string TextNumber(int i) {
  switch (i % 5) {
    case 0: return std::to_string(i);
    case 1: return "a longer text, number " + std::to_string(i);
    case 2: return "Zürich – 日本 " + std::to_string(i);
    case 3: return i % 150 == 3 ? std::string(100 * 1024, 'k') + std::to_string(i) : "é" + std::to_string(i);
    default: return "x" + std::to_string(i);
  }
}

TEST(StringPoolReclaim, KeepsMarkedIdsReusesDroppedOnesAndFindsEveryKeptText) {
  StringPool pool;
  std::map<std::string, std::uint32_t> held;  // what the pool must hold, and under which id
  int next = 0;
  // Rounds of new texts, then a reclaim that keeps a changing part of them: the index's probe
  // sequences are cut by dropped slots many times over.
  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 3000; ++k, ++next) {
      const std::string text = TextNumber(next);
      held[text] = pool.Intern(text);
    }
    std::vector<bool> used(pool.Size(), false);
    std::vector<std::uint32_t> dropped;
    for (auto it = held.begin(); it != held.end();) {
      if ((it->second + static_cast<std::uint32_t>(round)) % 3 != 0) {
        used[it->second] = true;
        ++it;
      } else {
        dropped.push_back(it->second);
        it = held.erase(it);
      }
    }
    std::vector<std::pair<std::string_view, std::string>> views;  // views of kept texts survive
    for (const auto& [text, id] : held) {
      if (id % 7 == 0) views.emplace_back(pool.Get(id), text);
    }
    pool.Reclaim(used);
    for (const auto& [view, text] : views) ASSERT_EQ(view, text) << "round " << round;
    for (const auto& [text, id] : held) {
      ASSERT_EQ(pool.Get(id), text) << "round " << round;
      ASSERT_EQ(pool.Find(text), static_cast<std::int64_t>(id)) << "round " << round;
      ASSERT_EQ(pool.Intern(text), id) << "round " << round;
    }
    EXPECT_EQ(pool.Find(""), 0);  // the empty text always stays
    // A dropped text is gone, and the next new text takes the lowest free id.
    ASSERT_FALSE(dropped.empty());
    const std::uint32_t lowest = *std::min_element(dropped.begin(), dropped.end());
    const std::string fresh = "fresh text of round " + std::to_string(round);
    const std::uint32_t id = pool.Intern(fresh);
    EXPECT_EQ(id, lowest);
    EXPECT_EQ(pool.Get(id), fresh);
    held[fresh] = id;
  }
  // Every text dropped in any round is no longer found, unless it came back.
  for (int i = 0; i < next; ++i) {
    const std::string text = TextNumber(i);
    const std::int64_t found = pool.Find(text);
    if (held.count(text) != 0) EXPECT_EQ(found, static_cast<std::int64_t>(held[text]));
    else EXPECT_EQ(found, -1) << text.substr(0, 40);
  }
}

TEST(StringPoolReclaim, GivesBackTheBytesOfDroppedTexts) {
  StringPool pool;
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 200; ++i) ids.push_back(pool.Intern(std::string(100 * 1024, 'a') + std::to_string(i)));
  const std::size_t full = pool.MemoryBytes();
  std::vector<bool> used(pool.Size(), false);
  used[ids[7]] = true;
  pool.Reclaim(used);
  EXPECT_LT(pool.MemoryBytes(), full / 50);
  EXPECT_EQ(pool.Get(ids[7]), std::string(100 * 1024, 'a') + "7");
  // Nothing marked: everything but the empty text goes, and the ids start again after it.
  pool.Reclaim(std::vector<bool>(pool.Size(), false));
  EXPECT_EQ(pool.Size(), 1u);
  EXPECT_EQ(pool.Intern("again"), 1u);
}

TEST_F(EngineTest, BulkWritesReclaimReplacedTextsWhileCellsKeepTheirIds) {
  // A column of distinct texts replaced twice over, as repeated clean-ups replace them: the
  // pool reclaims the replaced ones instead of growing, and a text another cell holds keeps its
  // id and reads the same.
  const Sheet& model = ModelOf(sheet);
  const StringPool& pool = model.Parent().strings;
  R("C1").SetValue(Variant("kept: Crédit 日本"));
  const StringId keptId = model.At(1, 3).string;
  const auto rows = static_cast<std::int32_t>(StringPool::kReclaimAfter / 2 + 1000);
  const auto column = [&](const char* prefix) {
    Block b(rows, 1);
    for (std::int32_t r = 1; r <= rows; ++r) b(r, 1) = Variant(prefix + std::to_string(r));
    return b;
  };
  const Area a{1, 1, rows, 1};
  host::SetLiteralValues(*sheet, a, column("first "));
  host::SetLiteralValues(*sheet, a, column("second "));  // the first texts are no one's now
  const std::uint32_t size = pool.Size();
  const Block third = column("third ");
  host::SetLiteralValues(*sheet, a, third);
  EXPECT_EQ(pool.Size(), size) << "the third texts take the ids the first ones gave back";
  EXPECT_EQ(pool.Find("first 1"), -1);
  EXPECT_EQ(sheet->GetValues(a).Cells(), third.Cells());
  EXPECT_EQ(model.At(1, 3).string, keptId);
  EXPECT_EQ(R("C1").Value(), Variant("kept: Crédit 日本"));
  // Texts cleared by ClearContents go the same way; however often the column is replaced, the
  // pool holds at most about three columns' worth of ids.
  sheet->ClearContents(a);
  for (const char* prefix : {"fourth ", "fifth ", "sixth "}) {
    host::SetLiteralValues(*sheet, a, column(prefix));
    EXPECT_LE(pool.Size(), 3u * static_cast<std::uint32_t>(rows) + 10u) << prefix;
  }
  EXPECT_EQ(pool.Find("third 1"), -1);
  EXPECT_EQ(R("A2").Value(), Variant("sixth 2"));
  EXPECT_EQ(R("C1").Value(), Variant("kept: Crédit 日本"));
}

}  // namespace
}  // namespace tf::embedded
