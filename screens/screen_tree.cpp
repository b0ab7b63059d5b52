// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_tree.h"

#include "core/tb_log.h"
#include "player/tbd_application.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_engine.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_mousenode.h"
#include "player/tbd_movienode.h"
#include "player/tbd_texnode.h"
#include "screens/mousehandnode.h"
#include "screens/screen_map.h"
#include "screens/screen_parts.h"

namespace {

// The reference by which a node leads to another screen or shared node, if it has one.
tbd_noderef* screen_link_of(tbd_node& node)
{
    // The result points into the node itself, so it is valid only as long as the node lives. A new
    // kind of node that leads to a screen needs a case here, or check_links_below passes over its
    // link.
    if (auto button = dynamic_cast<tbd_buttonswitchnode*>(&node))
        return &button->target;
    if (auto movie = dynamic_cast<tbd_movieplayernode*>(&node))
        return &movie->next_screen;
    if (auto link = dynamic_cast<tbd_linknode*>(&node))
        return &link->target;
    return nullptr;
}

// Walks the subtree depth first, the node before its children. An empty path counts as a link that
// leads nowhere and passes without a warning.
bool check_links_below(tbd_node& node)
{
    bool ok = true;
    tbd_noderef* link = screen_link_of(node);
    if (link && !link->path().empty() && !link->resolve()) {
        TB_LOG_WARNING("screen map, " + node.get_path() + " leads to " + link->path() + ", which is not in the tree");
        ok = false;
    }
    // The recursive call stands left of && so that it runs even after a failure; the other way
    // round, the first bad link would hide the warnings of all later siblings.
    for (const auto& child : node.children())
        ok = check_links_below(*child) && ok;
    return ok;
}

} // namespace

// Draws a frame at once, so the picture is on the display while the rows after this one are built.
// The image must be in the tree before set_screen looks it up by name.
void build_start_picture(tbd_application& application, const screen_row& row)
{
    tbd_engine* engine = application.engine.get();
    tbd_node& parent = *engine->build_cursor();
    parent.add<tbd_texnode>("start.tex").load("gfx/start/background.bmp");
    parent.add<tbd_imagenode>(row.name).set_texture("start.tex");
    engine->set_screen(engine->find_node(row.name, &parent));
    engine->draw_frame();
}

void build_quit_node(tbd_application& application, const screen_row& row)
{
    application.engine->build_cursor()->add<tbd_quitnode>(row.name);
}

void build_resume_movie_screen(tbd_application& application, const screen_row& row)
{
    // The language is settled here, once, when the tree is built.
    add_movie_screen(application.engine.get(), row,
                     application.english ? "mov_resume_english.avi" : "mov_resume_german.avi");
}

void build_tales_movie_screen(tbd_application& application, const screen_row& row)
{
    add_movie_screen(application.engine.get(), row, "mov_tales.avi");
}

void build_intro_movie_screen(tbd_application& application, const screen_row& row)
{
    add_movie_screen(application.engine.get(), row, "mov_intro.avi");
}

void build_mouse_cursor(tbd_application& application, const screen_row& row)
{
    tbd_engine* engine = application.engine.get();
    auto& mouse = engine->build_cursor()->add<tbd_mousenode>(row.name);
    mouse.offset = {-3.0f, -2.0f};
    auto& hand = mouse.add<mousehandnode>("hand");
    hand.add<tbd_texnode>("hand.tex").load("gfx/cursors.bmp");
    // Moves the build cursor to the hand, the node that holds hand.tex, before the link to that
    // texture is set.
    tbd_build_cursor inside(engine, &hand);
    hand.texture_link.set_path("hand.tex");
}

bool check_screen_links(tbd_engine& engine)
{
    bool ok = true;
    for (const screen_row& row : screen_map)
        if (!engine.find_node(screen_path(row.id), nullptr)) {
            TB_LOG_WARNING("screen map, " + screen_path(row.id) + " was not built");
            ok = false;
        }
    // The walk comes first in the condition, so links are checked and logged even when a screen is
    // already known to be absent.
    return check_links_below(*engine.root) && ok;
}

// The links are checked only after the last row, since a screen may lead to one that is built
// later. The result of the check is not used: a bad link is logged and start-up goes on.
void build_screen_tree(tbd_application& application)
{
    tbd_engine* engine = application.engine.get();
    for (const screen_row& row : screen_map)
        row.build(application, row);
    // A screen is left out only when the run is ending; then its links may dangle.
    if (engine->running)
        check_screen_links(*engine);
    engine->set_screen(engine->find_node(screen_path(first_screen), engine->build_cursor()));
}
