#include "quire/display_list.h"

#include "quire/effect.h"
#include "quire/generic_character.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/root.h"
#include "support/DisplayDoubles.h"
#include "support/QuireTestSupport.h"
#include "support/RecordingRenderHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quire::smart_ptr;
using quire_test::LoggedCharacter;

/// A player and a list of logged children; the renderer's calls and the children's log are one.
struct ListFixture
{
    ListFixture() { owner = new quire::player; }
    ~ListFixture()
    {
        list.clear();
        owner->clear_heap();
    }

    /// A logged child named label added at depth.
    LoggedCharacter* Add(const char* label, int depth, int clipDepth = 0, int id = 1)
    {
        auto* child = new LoggedCharacter(owner.get(), nullptr, id, &renderer.m_calls, label);
        list.add_display_object(child, depth, false, nullptr, nullptr, nullptr, 0.0f, clipDepth);
        return child;
    }
    std::vector<std::string> Depths() const
    {
        std::vector<std::string> labels;
        for (int i = 0; i < list.size(); ++i)
        {
            labels.push_back(static_cast<LoggedCharacter*>(list.get_character(i))->m_label + "@" +
                             std::to_string(list.get_character(i)->get_depth()));
        }
        return labels;
    }

    quire_test::RecordingRenderHandler renderer;
    smart_ptr<quire::player> owner;
    quire::display_list list;
};

TEST(display_list, KeepsChildrenInDepthOrderWithNewerFirstAtEqualDepths)
{
    ListFixture f;
    EXPECT_EQ(f.list.get_highest_depth(), 16384);
    f.Add("c", 30);
    LoggedCharacter* older = f.Add("a", 10);
    LoggedCharacter* newer = f.Add("b", 10);
    f.Add("d", 20);
    EXPECT_EQ(f.Depths(), (std::vector<std::string>{"b@10", "a@10", "d@20", "c@30"}));
    EXPECT_EQ(f.list.get_character_at_depth(10), newer);
    EXPECT_EQ(f.list.find_display_index(15), 2);
    EXPECT_EQ(f.list.find_display_index(31), 4);
    EXPECT_EQ(f.list.get_display_index(15), -1);
    EXPECT_EQ(f.list.get_highest_depth(), 16384);
    f.Add("e", 16390);
    EXPECT_EQ(f.list.get_highest_depth(), 16391);

    // Replacing removes the first child at that depth only.
    auto* replacement = new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "r");
    f.list.add_display_object(replacement, 10, true, nullptr, nullptr, nullptr, 0.0f, 0);
    EXPECT_EQ(f.list.get_character_at_depth(10), replacement);
    EXPECT_EQ(f.list.get_character_by_ptr(older), 1);
    EXPECT_EQ(f.list.get_character_by_ptr(newer), -1);

    // Depth changes re-sort without events; swaps exchange places only.
    f.renderer.m_calls.clear();
    f.list.change_character_depth(older, 25);
    EXPECT_EQ(f.Depths(), (std::vector<std::string>{"r@10", "d@20", "a@25", "c@30", "e@16390"}));
    f.list.swap_characters(older, replacement);
    EXPECT_EQ(f.Depths(), (std::vector<std::string>{"a@25", "d@20", "r@10", "c@30", "e@16390"}));
    EXPECT_TRUE(f.renderer.m_calls.empty());
}

TEST(display_list, NameIndexKeepsTheFirstClaimAndForgetsTheNameOnRemoval)
{
    ListFixture f;
    auto* first = new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "first");
    first->set_name(quire::qu_string("Button"));
    f.list.add_display_object(first, 1, false, nullptr, nullptr, nullptr, 0.0f, 0);
    auto* second = new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "second");
    second->set_name(quire::qu_string("button"));
    f.list.add_display_object(second, 2, false, nullptr, nullptr, nullptr, 0.0f, 0);

    EXPECT_EQ(f.list.get_character_by_name_i(quire::qu_string("BUTTON")), first);
    EXPECT_EQ(f.list.get_character_by_name(quire::qu_string("button")), second);
    EXPECT_EQ(f.list.get_character_by_name(quire::qu_string("BUTTON")), nullptr);

    f.list.remove_display_object(2, -1);
    EXPECT_EQ(f.list.get_character_by_name_i(quire::qu_string("Button")), nullptr);
    EXPECT_EQ(f.list.get_character_by_name(quire::qu_string("Button")), first);
}

TEST(display_list, RemovalFiresFocusThenUnloadAndPoolsUnheldInstances)
{
    ListFixture f;
    smart_ptr<quire::character_def> definition = new quire::character_def;
    definition->set_player(f.owner.get());
    quire::character* pooled = definition->create_character_instance(nullptr, 4);
    quire::character* kept = definition->create_character_instance(nullptr, 5);
    f.list.add_display_object(pooled, 1, false, nullptr, nullptr, nullptr, 0.0f, 0);
    f.list.add_display_object(kept, 1, false, nullptr, nullptr, nullptr, 0.0f, 0);
    smart_ptr<quire::character> heldElsewhere = kept;
    quire::weak_ptr<quire::character> watcher = pooled;

    LoggedCharacter* logged = f.Add("gone", 2, 0, 9);
    f.list.remove_display_object(2, 8);  // wrong id
    f.list.remove_display_object(2, 9);
    EXPECT_EQ(f.renderer.m_calls, (std::vector<std::string>{"event gone 21", "event gone 11"}));
    (void)logged;

    f.list.remove_display_object(1, 4);
    f.list.remove_display_object(1, 5);
    EXPECT_EQ(f.list.size(), 0);
    EXPECT_EQ(f.owner->get_generic_pool_size(), 1);
    EXPECT_EQ(kept->get_depth(), 0);
    EXPECT_FALSE(watcher);

    // The pooled instance comes back reset, for the new definition.
    quire::character* reused = definition->create_character_instance(nullptr, 6);
    EXPECT_EQ(reused, pooled);
    EXPECT_EQ(reused->get_id(), 6);
    EXPECT_EQ(reused->get_character_def(), definition.get());
    EXPECT_EQ(f.owner->get_generic_pool_size(), 0);
}

TEST(display_list, UnloadScriptsThatChangeTheListDoNotMisdirectTheRemoval)
{
    ListFixture f;
    LoggedCharacter* earlier = f.Add("earlier", 1);
    LoggedCharacter* leaving = f.Add("leaving", 2);
    f.Add("later", 3);
    leaving->m_onEvent = [&f, earlier] { f.list.remove_display_object(earlier); };
    f.list.remove_display_object(2, -1);
    EXPECT_EQ(f.Depths(), (std::vector<std::string>{"later@3"}));
}

TEST(display_list, LogsMovesAndRemovalsThatFindNothing)
{
    quire_test::LogCapture log;
    ListFixture f;
    f.list.move_display_object(3, nullptr, nullptr, nullptr, 0.0f, 0);
    f.Add("a", 2, 0, 7);
    f.list.move_display_object(1, nullptr, nullptr, nullptr, 0.0f, 0);
    f.list.move_display_object(9, nullptr, nullptr, nullptr, 0.0f, 0);  // past the end: silent
    f.list.remove_display_object(2, 8);
    f.list.remove_display_object(5, 8);  // empty depth: silent
    const std::vector<std::string> expected = {
        "error: move_display_object() -- no objects on display list\n",
        "error: move_display_object() -- no object at depth 1\n",
        "remove_display_object: no character at depth 2 with id 8\n"};
    EXPECT_EQ(log.Errors(), expected);
}

TEST(display_list, MovesAndReplacementsPassTransformsOn)
{
    ListFixture f;
    quire::matrix tagMatrix;
    tagMatrix.m_[0][2] = 5.0f;
    quire::cxform tagCxform;
    tagCxform.m_[0][0] = 0.5f;
    LoggedCharacter* old = f.Add("old", 3);
    f.list.move_display_object(3, &tagCxform, &tagMatrix, nullptr, 0.25f, 0);
    EXPECT_EQ(&old->get_matrix(), &tagMatrix);
    EXPECT_EQ(old->get_ratio(), 0.25f);

    // A script's own matrix is replaced by the next timeline move.
    quire::matrix scripted;
    scripted.m_[0][2] = 99.0f;
    old->set_matrix(scripted);
    quire::effect screen;
    screen.m_blend_mode = 4;
    old->set_effect(screen);
    auto* next = new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "next");
    f.list.replace_display_object(next, 3, nullptr, nullptr, nullptr, 0.0f, 0);
    EXPECT_EQ(f.list.get_character_at_depth(3), next);
    EXPECT_TRUE(next->owns_matrix());
    EXPECT_EQ(next->get_matrix().m_[0][2], 99.0f);
    EXPECT_EQ(&next->get_cxform(), &tagCxform);
    EXPECT_EQ(next->get_effect().m_blend_mode, 4);

    f.list.move_display_object(3, nullptr, &tagMatrix, nullptr, 0.0f, 0);
    EXPECT_EQ(&next->get_matrix(), &tagMatrix);

    // Replacing at an empty depth adds.
    auto* added = new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "added");
    f.list.replace_display_object(added, 8, nullptr, &tagMatrix, nullptr, 0.0f, 0);
    EXPECT_EQ(f.list.get_character_at_depth(8), added);
}

TEST(display_list, AdvanceWalksASnapshotInDepthOrder)
{
    ListFixture f;
    LoggedCharacter* first = f.Add("first", 1);
    LoggedCharacter* second = f.Add("second", 2);
    LoggedCharacter* third = f.Add("third", 3);
    third->set_need_advance(false);
    first->m_script = [&f, second]
    {
        f.list.remove_display_object(second);
        f.Add("late", 4);
    };
    EXPECT_FALSE(f.list.advance(0.1f));
    EXPECT_EQ(f.renderer.m_calls, (std::vector<std::string>{"advance first", "event second 21",
                                                            "event second 11", "advance second"}));
    EXPECT_TRUE(f.owner->get_work_stack().empty());

    second = nullptr;
    first->m_script = [first] { first->set_need_advance(true); };
    f.renderer.m_calls.clear();
    first->set_need_advance(true);
    f.list.get_character(2)->set_need_advance(true);
    EXPECT_TRUE(f.list.advance(0.1f));
    EXPECT_EQ(f.renderer.m_calls, (std::vector<std::string>{"advance first", "advance late"}));
}

TEST(display_list, MasksCoverTheirClipDepthsAndNest)
{
    ListFixture f;
    f.Add("under", 1);
    f.Add("mask", 5, 10);
    f.Add("six", 6);
    quire::cxform faded;
    faded.m_[3][0] = 0.0f;
    faded.m_[3][1] = 0.5f;
    f.Add("faded", 7)->set_cxform(faded);
    faded.m_[3][1] = 0.0f;
    f.Add("gone", 8)->set_cxform(faded);
    f.Add("hidden", 9)->set_visible(false);
    f.Add("inner", 9, 10);
    f.Add("ten", 10);
    f.Add("eleven", 11);
    f.owner->get_blend_mode_stack().push_back(3);
    f.list.display();
    const std::vector<std::string> expected = {
        "display under", "begin_submit_mask", "display mask", "end_submit_mask", "set_blend_mode 3",
        "display six", "display faded", "begin_submit_mask", "display inner", "end_submit_mask",
        "set_blend_mode 3", "display ten",
        // Both levels end at eleven, the inner one first.
        "disable_mask", "disable_mask", "display eleven"};
    EXPECT_EQ(f.renderer.m_calls, expected);

    // Every mask level still open at the end of the list is closed there.
    f.renderer.m_calls.clear();
    f.owner->get_blend_mode_stack().clear();
    quire::display_list last;
    last.add_display_object(
        new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "m"), 1, false, nullptr,
        nullptr, nullptr, 0.0f, 5);
    last.add_display_object(
        new LoggedCharacter(f.owner.get(), nullptr, 2, &f.renderer.m_calls, "n"), 2, false, nullptr,
        nullptr, nullptr, 0.0f, 4);
    last.display();
    EXPECT_EQ(f.renderer.m_calls,
              (std::vector<std::string>{"begin_submit_mask", "display m", "end_submit_mask",
                                        "begin_submit_mask", "display n", "end_submit_mask",
                                        "disable_mask", "disable_mask"}));
}

TEST(display_list, ChildrenHandlingKeyPressesListenToTheirRootWhilePlaced)
{
    ListFixture f;
    auto* early = new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "early");
    early->m_keypress = true;
    f.list.add_display_object(early, 5, false, nullptr, nullptr, nullptr, 0.0f, 0);

    const smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    const smart_ptr<quire::root> running(new quire::root(f.owner.get(), movie.get()));
    quire::listener& keys = running->get_keypress_listener();
    EXPECT_EQ(keys.size(), 0);  // placed before the movie ran

    auto* keyed = new LoggedCharacter(f.owner.get(), nullptr, 1, &f.renderer.m_calls, "keyed");
    keyed->m_keypress = true;
    f.list.add_display_object(keyed, 10, false, nullptr, nullptr, nullptr, 0.0f, 0);
    f.Add("plain", 20);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0], keyed);

    f.renderer.m_calls.clear();
    keys.notify(quire::event_id{quire::event_id::KEY_PRESS, 13});
    EXPECT_EQ(f.renderer.m_calls, std::vector<std::string>{"event keyed 8"});
    f.list.remove_display_object(10, -1);
    EXPECT_EQ(keys.size(), 0);
}

TEST(display_list, CycleBreakingReachesEveryChildOnce)
{
    ListFixture f;
    const smart_ptr<quire::as_object> target(new quire::as_object(f.owner.get()));
    LoggedCharacter* a = f.Add("a", 1);
    LoggedCharacter* b = f.Add("b", 2);
    // a and b refer to each other; b also holds the target.
    ASSERT_TRUE(a->set_member(quire::qu_stringi("peer"), quire::as_value(b)));
    ASSERT_TRUE(b->set_member(quire::qu_stringi("peer"), quire::as_value(a)));
    ASSERT_TRUE(b->set_member(quire::qu_stringi("held"), quire::as_value(target.get())));
    const int before = target->get_ref_count();
    quire::as_object_set visited;
    f.list.clear_refs(&visited, target.get());
    quire::as_value value;
    ASSERT_TRUE(b->get_member(quire::qu_stringi("held"), &value));
    EXPECT_TRUE(value.is_undefined());
    EXPECT_EQ(target->get_ref_count(), before - 1);
    ASSERT_TRUE(a->get_member(quire::qu_stringi("peer"), &value));
    EXPECT_EQ(value.to_object(), b);
    EXPECT_EQ(visited.size(), 2);
    // The cycle between the children is theirs to keep; cut it so the list can free them.
    ASSERT_TRUE(a->set_member(quire::qu_stringi("peer"), quire::as_value()));
}

}  // namespace
