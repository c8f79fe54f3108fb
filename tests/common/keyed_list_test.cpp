#include "common/keyed_list.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

struct Counted
{
    explicit Counted(int* alive, int v = 0) : alive(alive), value(v) { ++*alive; }
    ~Counted() { --*alive; }
    int* alive;
    int value;
};

TEST(KeyedList, CaseInsensitiveFirstMatchInInsertionOrder)
{
    int alive = 0;
    {
        TKeyedList<Counted> list;
        list.Add("Rifter", new Counted(&alive, 1));
        list.Add("Merlin", new Counted(&alive, 2));
        list.Add("RIFTER", new Counted(&alive, 3));
        EXPECT_EQ(list.Count(), 3u);
        EXPECT_EQ(list.Find("rifter")->value, 1);
        EXPECT_EQ(list.IndexOf("MERLIN"), 1);
        EXPECT_EQ(list.Find("Punisher"), nullptr);
        EXPECT_EQ(list.Key(2), "RIFTER");
        list.Delete(0);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.Find("Rifter")->value, 3); // the next match after a delete
        list.Insert(0, "Atron", new Counted(&alive, 4));
        EXPECT_EQ(list.IndexOf("atron"), 0);
        EXPECT_EQ(list.IndexOf("rifter"), 2);
        std::vector<std::string> keys;
        for (const auto& e : list)
            keys.push_back(e.key);
        EXPECT_EQ(keys, (std::vector<std::string>{"Atron", "Merlin", "RIFTER"}));
    }
    EXPECT_EQ(alive, 0); // an owning list frees its objects
}

TEST(KeyedList, NonOwningListLeavesObjectsAlone)
{
    int alive = 0;
    Counted a(&alive), b(&alive);
    {
        TKeyedList<Counted> refs(false);
        refs.Add("a", &a);
        refs.Add("b", &b);
        refs.Delete(0);
        refs.Clear();
    }
    EXPECT_EQ(alive, 2);
}

TEST(KeyedList, ExtractHandsOverOwnership)
{
    int alive = 0;
    TKeyedList<Counted> list;
    list.Add("x", std::make_unique<Counted>(&alive, 9));
    std::unique_ptr<Counted> taken(list.Extract(0));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(taken->value, 9);
    EXPECT_EQ(alive, 1);
}

} // namespace
} // namespace kh
