#include "Game/Items/ItemName.h"

#include <gtest/gtest.h>

TEST(ItemNameTest, TheNameTagPicksTheMaterialFormAndTheMaterialItsSide)
{
    struct Case
    {
        const char* name;
        const char* material;
        const char* expected;
    } cases[] = {
        {"Sword", nullptr, "Sword"},
        {"Sword", "Rusty", "Rusty Sword"},
        {"Epee[f]", "rouille#rouillee#rouilles#rouillees", "rouillee Epee"},
        {"Epee[f]", "rouille#rouillee#rouilles#rouillees[a]", "Epee rouillee"},
        {"Bottes[fs]", "cuir#cuire#cuirs#cuires[a]", "Bottes cuires"},
        {"Gants[s]", "fer#ferre#fers#ferres[a]", "Gants fers"},
        {"Casque", "fer#ferre#fers#ferres[a]", "Casque fer"},
        {"Epee[f]", "fer[a]", "Epee fer"},
        {"Epee[fs]", "bois", "bois Epee"},
        // A form whose closing "#" is missing takes the whole text.
        {"Epee[f]", "rouille#rouillee", "rouille#rouillee Epee"},
        {"Epee[s]", "a#b#", "a#b# Epee"},
        // "[a]" at the very start does not move the material.
        {"Epee", "[a]x", "[a]x Epee"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComposeItemName(c.name, c.name, c.material), c.expected)
            << c.name << " / " << (c.material != nullptr ? c.material : "none");
    }
}

TEST(ItemNameTest, TheFormattedNameIsCutWhereTheTagBegan)
{
    EXPECT_EQ(ComposeItemName("^d gold[s]", "25 gold[s]", nullptr), "25 gold");
    EXPECT_EQ(ComposeItemName("^d gold", "25 gold", nullptr), "25 gold");
}
