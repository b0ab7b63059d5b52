// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/engine_fixture.h"

#include "player/tbd_node.h"

#include <memory>
#include <optional>

namespace {

// Checks how nodes are looked up, named, ordered and destroyed in the engine's tree. Every test
// starts from the tree SetUp builds under the root, with two siblings of one name and a node with
// an empty name as the awkward cases. Lookups go through find_node or a tbd_noderef, which keeps a
// path and searches again on each resolve. The raw pointers refer to nodes the tree owns, so one
// is good only until its node is removed.
class node_tree : public engine_fixture {
protected:
    void SetUp() override
    {
        // The base part runs first, then make_engine, because the nodes below hang from
        // engine_->root. A failed ASSERT here keeps the test body from running on a half-built
        // tree.
        engine_fixture::SetUp();
        make_engine();
        ASSERT_TRUE(engine_->ok);
        // /screen_ex01/esc.but/2.img, /screen_ex01/dup (twice), /screen_ex01/"" (empty name)
        ex01 = add(engine_->root.get(), "screen_ex01");
        esc = add(ex01, "esc.but");
        img = add(esc, "2.img");
        dup_first = add(ex01, "dup");
        dup_second = add(ex01, "dup");
        unnamed = add(ex01, "");
        unnamed_child = add(unnamed, "b");
        quit = add(engine_->root.get(), "quit");
    }

    tbd_node* add(tbd_node* parent, const std::string& name) { return &parent->add<tbd_node>(name); }

    tbd_node *ex01, *esc, *img, *dup_first, *dup_second, *unnamed, *unnamed_child, *quit;
};

TEST_F(node_tree, find_node_resolves_paths)
{
    struct row {
        const char* path;
        tbd_node* start;
        tbd_node* expected;
    };
    // Steps are taken one by one from the start node, or from the root after a leading slash.
    // "2.img/../.." from esc goes to img, back to esc, then to ex01. An empty step between two
    // slashes looks for a child with an empty name, so "/screen_ex01//b" finds one and "/quit//b"
    // does not, while a single trailing slash adds no step. Climbing above the root gives null,
    // and so does an empty path, even with a start node.
    const row rows[] = {
        {"/", nullptr, engine_->root.get()},
        {"", ex01, nullptr},
        {"/screen_ex01/esc.but/2.img", nullptr, img},
        {"esc.but/2.img", ex01, img},
        {"..", engine_->root.get(), nullptr},
        {"/..", nullptr, nullptr},
        {"/screen_ex01/./esc.but", nullptr, esc},
        {"/screen_ex01//b", nullptr, unnamed_child},
        {"/quit//b", nullptr, nullptr},
        {"/screen_ex01/esc.but/", nullptr, esc},
        {"dup", ex01, dup_first},
        {"/Quit", nullptr, nullptr},
        {"../quit", ex01, quit},
        {"2.img/../..", esc, ex01},
        {"2.img", img, nullptr},
    };
    for (const row& r : rows)
        EXPECT_EQ(engine_->find_node(r.path, r.start), r.expected) << r.path;
}

TEST_F(node_tree, paths_and_local_coordinates)
{
    EXPECT_EQ(engine_->root->get_path(), "/");
    EXPECT_EQ(esc->get_path(), "/screen_ex01/esc.but");

    auto& screen = engine_->root->add<tbd_visnode>("vis");
    screen.position = {100, 50};
    auto& plain = screen.add<tbd_node>("plain"); // contributes nothing
    auto& inner = plain.add<tbd_visnode>("inner");
    inner.position = {10, 5};
    // The positions of both visible nodes are taken off: 115 - 100 - 10 = 5 across and 60 - 50 - 5
    // = 5 down.
    tb_point local = inner.to_local({115, 60});
    EXPECT_FLOAT_EQ(local.x, 5);
    EXPECT_FLOAT_EQ(local.y, 5);
}

// A node that, while it is made, notes its path and takes a reference relative to where it is.
class placed_node : public tbd_node {
public:
    // Both members are filled before add returns, so they show what the node knows during
    // construction. The relative name "sibling" is taken against the parent, not against the new
    // node itself.
    placed_node(tbd_engine* engine, const std::string& name)
        : tbd_node(engine, name), path_while_made(get_path()), sibling(engine, "sibling")
    {
    }
    std::string path_while_made;
    tbd_noderef sibling;
};

TEST_F(node_tree, an_added_node_knows_its_place_while_it_is_made_and_the_cursor_comes_back)
{
    // The cursor stands on quit while the node is added to esc, which shows that add places the
    // node by its parent and then puts the cursor back.
    tbd_build_cursor elsewhere(engine_.get(), quit);
    auto& made = esc->add<placed_node>("made");
    EXPECT_EQ(made.parent(), esc);
    EXPECT_EQ(made.path_while_made, "/screen_ex01/esc.but/made");
    EXPECT_EQ(made.sibling.path(), "/screen_ex01/esc.but/sibling");
    EXPECT_EQ(esc->children().back().get(), &made);
    EXPECT_EQ(engine_->build_cursor(), quit);
    {
        tbd_build_cursor inside(engine_.get(), img);
        EXPECT_EQ(engine_->build_cursor(), img);
    }
    EXPECT_EQ(engine_->build_cursor(), quit);
}

TEST_F(node_tree, a_node_made_on_its_own_is_a_root_of_nothing)
{
    tbd_build_cursor inside(engine_.get(), ex01);
    auto alone = std::make_unique<tbd_node>(engine_.get(), "alone");
    EXPECT_EQ(alone->parent(), nullptr);
    EXPECT_EQ(alone->get_path(), "/");
    // The four are esc, the two dups and the unnamed node; the cursor on ex01 did not make it
    // adopt the new one.
    EXPECT_EQ(ex01->children().size(), 4u);
}

TEST_F(node_tree, removing_destroys_the_child_with_its_own_children_and_nothing_else)
{
    auto& doomed = ex01->add<recorder_node>("doomed", events_);
    doomed.add<recorder_node>("inner", events_);
    ex01->add<recorder_node>("kept", events_);
    ex01->remove(&doomed);
    // The parent reports before its child, and "kept" is absent because it still lives.
    EXPECT_EQ(events_, (std::vector<std::string>{"doomed destroyed", "inner destroyed"}));
    EXPECT_EQ(engine_->find_node("doomed", ex01), nullptr);
    EXPECT_NE(engine_->find_node("kept", ex01), nullptr);
    ex01->remove(img); // not a child of ex01: nothing happens
    EXPECT_EQ(engine_->find_node("/screen_ex01/esc.but/2.img", nullptr), img);
}

TEST_F(node_tree, join_path_rules)
{
    EXPECT_EQ(join_path("/a", ""), "/a");
    EXPECT_EQ(join_path("", "b"), "b");
    EXPECT_EQ(join_path("/a", "/b"), "/b");
    EXPECT_EQ(join_path("/", "b"), "/b");
    // Joining leaves ".." in the text; it is find_node that walks it.
    EXPECT_EQ(join_path("/a", "../b"), "/a/../b");
}

TEST_F(node_tree, move_to_back_reorders_siblings)
{
    esc->move_to_back();
    ASSERT_EQ(ex01->children().size(), 4u);
    EXPECT_EQ(ex01->children().back().get(), esc);
    // With esc moved to the end, the others close up in their old order and the first dup leads.
    EXPECT_EQ(ex01->children().front().get(), dup_first);
}

TEST_F(node_tree, reference_is_taken_against_the_build_cursor_when_set)
{
    auto& hand = engine_->root->add<tbd_node>("mouse").add<tbd_node>("hand");
    auto& tex = hand.add<tbd_node>("hand.tex");
    std::optional<tbd_noderef> ref;
    {
        tbd_build_cursor inside(engine_.get(), &hand);
        ref.emplace(engine_.get(), "hand.tex");
    }
    EXPECT_EQ(ref->path(), "/mouse/hand/hand.tex");
    // The cursor now stands elsewhere, so finding tex proves that the path was fixed when the
    // reference was made.
    tbd_build_cursor elsewhere(engine_.get(), ex01);
    EXPECT_EQ(ref->resolve(), &tex);
}

TEST_F(node_tree, reference_survives_its_target_and_finds_a_later_node)
{
    tbd_noderef ref(engine_.get(), "/later");
    EXPECT_EQ(ref.resolve(), nullptr);
    tbd_node* later = add(engine_->root.get(), "later");
    EXPECT_EQ(ref.resolve(), later);
    engine_->root->remove(later);
    EXPECT_EQ(ref.resolve(), nullptr);
    tbd_node* again = add(engine_->root.get(), "later");
    EXPECT_EQ(ref.resolve(), again);
}

TEST_F(node_tree, destroying_a_node_moves_the_build_cursor_up_and_detaches_it)
{
    tbd_build_cursor inside(engine_.get(), esc);
    ex01->remove(esc);
    // The cursor stood on the removed node and would dangle if it stayed there, so it climbs to
    // the parent.
    EXPECT_EQ(engine_->build_cursor(), ex01);
    EXPECT_EQ(engine_->find_node("/screen_ex01/esc.but", nullptr), nullptr);
    EXPECT_EQ(ex01->children().size(), 3u);
}

TEST_F(node_tree, link_is_resolved_once_its_target_exists)
{
    auto link = &ex01->add<tbd_linknode>("mouse.lnk", "/mouse");
    EXPECT_EQ(link->target.resolve(), nullptr);
    auto mouse = &engine_->root->add<recorder_node>("mouse", events_);
    engine_->set_screen(ex01);
    // Events noted before this point are dropped, so the comparison below sees only what the frame
    // itself draws.
    events_.clear();
    engine_->draw_frame();
    EXPECT_EQ(link->target.resolve(), mouse);
    EXPECT_EQ(events_, std::vector<std::string>{"mouse draw 0,0"});
}

} // namespace
