// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_navigator.h"

#include "gfx/tb_server_gfx.h"
#include "input/tb_device.h"
#include "input/tb_input_server.h"
#include "interface/tb_interface.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_chains.h"
#include "player/tbd_engine.h"
#include "player/tbd_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds the targets of a node and then those of its children, in tree order. A disabled node hides
// everything below it. The position is passed by value and adds up on the way down: a parent at
// (100, 50) with a child at (20, 10) gives the child's boxes from (120, 60).
void collect(const tbd_node* node, tb_point at, std::vector<tbd_navigator::target>& out)
{
    if (!node->enabled)
        return;
    if (auto vis = dynamic_cast<const tbd_visnode*>(node)) {
        at.x += vis->position.x;
        at.y += vis->position.y;
    }
    std::vector<tbd_box> boxes;
    node->focus_boxes(at, boxes);
    // The node and the box's index together name a target, so focus_boxes() has to keep its order
    // for the focus to stay on the same box.
    for (size_t i = 0; i < boxes.size(); ++i)
        out.push_back({node, int(i), boxes[i]});
    for (const auto& child : node->children())
        collect(child.get(), at, out);
}

// A unit vector for each direction, with y growing downwards; nearest_in_direction() relies on the
// length being 1.
struct direction {
    tb_nav_request::kind_t kind;
    float x, y;
};

constexpr direction directions[] = {
    {tb_nav_request::up, 0, -1},
    {tb_nav_request::down, 0, 1},
    {tb_nav_request::left, -1, 0},
    {tb_nav_request::right, 1, 0},
};

// Sideways offset counts this much more than distance, so a target straight ahead wins over a
// nearer one off to the side.
constexpr float sideways_penalty = 2;

// A frame of the given width along the inside of r, cut to the drawing target.
void outline(tb_server_gfx* gfx, const tb_rect& r, int32_t line, uint32_t colour)
{
    const tb_rect sides[] = {
        {r.left, r.top, r.right, r.top + line},
        {r.left, r.bottom - line, r.right, r.bottom},
        {r.left, r.top, r.left + line, r.bottom},
        {r.right - line, r.top, r.right, r.bottom},
    };
    for (tb_rect s : sides) {
        // A side wholly outside the target comes out empty and is skipped.
        s = {std::max(s.left, 0), std::max(s.top, 0), std::min(s.right, gfx->width), std::min(s.bottom, gfx->height)};
        if (!s.empty())
            gfx->fill_rect(s, colour);
    }
}

} // namespace

tbd_navigator::tbd_navigator(tbd_engine* engine) : engine_(engine) {}

// Called anew for each use, because scrolling moves the boxes and nodes can be enabled or disabled
// in between. No screen gives no targets.
std::vector<tbd_navigator::target> tbd_navigator::find_targets(const tbd_node* screen)
{
    std::vector<target> out;
    if (screen)
        collect(screen, {0, 0}, out);
    return out;
}

// Returns the index of the best target, or -1 when none lies that way. Going right from (0, 0), a
// target at (100, 0) scores 100, while one at (50, 40) scores about 64 + 2 * 40 = 144 and loses
// although it is nearer.
int tbd_navigator::nearest_in_direction(const std::vector<target>& targets, tb_point origin, tb_nav_request::kind_t d)
{
    const direction* dir = nullptr;
    for (const direction& candidate : directions)
        if (candidate.kind == d)
            dir = &candidate;
    if (!dir)
        return -1;
    int best = -1;
    float best_score = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        const tb_point c = targets[i].box.centre();
        const float dx = c.x - origin.x, dy = c.y - origin.y;
        const float ahead = dx * dir->x + dy * dir->y;
        // Leaves out what lies behind or level with the origin, and so the focused target itself.
        if (ahead <= 0)
            continue;
        // The cross product with a unit vector is the distance from the line straight ahead.
        const float sideways = std::fabs(dx * dir->y - dy * dir->x);
        const float score = std::hypot(dx, dy) + sideways_penalty * sideways;
        if (best < 0 || score < best_score) {
            best = int(i);
            best_score = score;
        }
    }
    return best;
}

// Returns indices into targets, row by row and left to right. Middles at y 100, 110 and 118 make
// two rows, since 118 is 18 below the first: rows are measured from their first target, not from
// the neighbour.
std::vector<int> tbd_navigator::reading_order(const std::vector<target>& targets)
{
    std::vector<int> order(targets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    auto cy = [&](int i) { return targets[size_t(i)].box.centre().y; };
    auto cx = [&](int i) { return targets[size_t(i)].box.centre().x; };
    // Stable, so targets at equal heights keep their tree order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cy(a) < cy(b); });
    // A row holds the targets whose middles lie within a small height of the row's first one.
    constexpr float row_height = 16;
    for (size_t start = 0; start < order.size();) {
        size_t end = start + 1;
        while (end < order.size() && cy(order[end]) - cy(order[start]) < row_height)
            ++end;
        // Sorted only once the row's end is known, because the search for it needs the topmost
        // target at start.
        std::stable_sort(order.begin() + long(start), order.begin() + long(end),
                         [&](int a, int b) { return cx(a) < cx(b); });
        start = end;
    }
    return order;
}

// Matches by node and index, since the box may have scrolled. Gives -1 when the focused node is
// disabled or no longer in the tree under the screen; the kept pointer is only compared.
int tbd_navigator::focused(const std::vector<target>& targets) const
{
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].node == focus_node_ && targets[i].index == focus_index_)
            return int(i);
    return -1;
}

// Drops the focus and anything still waiting, so that a delayed click meant for the old screen
// does not land on the new one.
void tbd_navigator::screen_changed()
{
    screen_ = engine_->current_screen;
    focus_node_ = nullptr;
    pending_ = false;
    tap_pending_ = false;
    activate_when_in_view_ = false;
    scrolling_ = false;
}

void tbd_navigator::request(const tb_nav_request& request)
{
    switch (request.kind) {
    case tb_nav_request::up:
    case tb_nav_request::down:
    case tb_nav_request::left:
    case tb_nav_request::right:
        move_focus(tb_nav_request::kind_t(request.kind));
        break;
    case tb_nav_request::next:
    case tb_nav_request::previous:
        step_focus(request.kind == tb_nav_request::next);
        break;
    case tb_nav_request::activate:
        activate();
        break;
    case tb_nav_request::escape:
        escape();
        break;
    case tb_nav_request::scroll_left:
    case tb_nav_request::scroll_right:
    case tb_nav_request::scroll_stop:
        scroll(tb_nav_request::kind_t(request.kind));
        break;
    case tb_nav_request::hidden_first:
        tap(tbd_settings::first_hidden_key);
        break;
    case tb_nav_request::hidden_second:
        tap(tbd_settings::second_hidden_key);
        break;
    case tb_nav_request::pointer_by:
        engine_->move_pointer({engine_->pointer.x + request.x, engine_->pointer.y + request.y});
        break;
    case tb_nav_request::pointer_at:
    case tb_nav_request::drag_by:
    case tb_nav_request::activate_here:
        touch(request);
        break;
    case tb_nav_request::toggle_outlines:
        outlines_shown = !outlines_shown;
        if (outlines_changed)
            outlines_changed(outlines_shown);
        break;
    default:
        break;
    }
}

// A finger takes over from the keys or pad: a wait for a target to scroll in, or a running scroll,
// ends here.
void tbd_navigator::touch(const tb_nav_request& request)
{
    const tb_server_gfx* gfx = engine_->interface->gfx();
    pending_ = false;
    scrolling_ = false;
    if (request.kind == tb_nav_request::pointer_at) {
        engine_->move_pointer({request.x / gfx->scale.x + gfx->view_min.x, request.y / gfx->scale.y + gfx->view_min.y},
                              true);
    } else if (request.kind == tb_nav_request::drag_by) {
        // A drag is a distance, so it is scaled but not shifted by view_min as a position is.
        if (engine_->current_screen)
            tbd_drag_chain(engine_->current_screen, {request.x / gfx->scale.x, request.y / gfx->scale.y});
    } else {
        // Only notes the tap; step() clicks one frame later.
        tap_frames_ = 0;
        tap_pending_ = true;
    }
}

void tbd_navigator::move_focus(tb_nav_request::kind_t kind)
{
    const std::vector<target> targets = find_targets(screen_);
    const int now = focused(targets);
    // With nothing focused the search starts from the pointer.
    const tb_point origin = now >= 0 ? targets[size_t(now)].box.centre() : engine_->pointer;
    const int next = nearest_in_direction(targets, origin, kind);
    if (next >= 0)
        focus(targets[size_t(next)]);
}

void tbd_navigator::step_focus(bool forward)
{
    const std::vector<target> targets = find_targets(screen_);
    if (targets.empty())
        return;
    const std::vector<int> order = reading_order(targets);
    const int now = focused(targets);
    const auto at = std::find(order.begin(), order.end(), now);
    const long n = long(order.size());
    // With nothing focused, start just outside the order: forward from -1 reaches the first
    // target, backward from n the last.
    long place = at == order.end() ? (forward ? -1 : n) : long(at - order.begin());
    // Adding n before the second remainder keeps the result from being negative: with 5 targets,
    // back from 0 gives -1 and then 4.
    place = ((place + (forward ? 1 : -1)) % n + n) % n;
    focus(targets[size_t(order[size_t(place)])]);
}

// Moves the pointer onto a target in view at once; for one out of view it sets up a wait that
// step() finishes.
void tbd_navigator::focus(const target& t)
{
    focus_node_ = t.node;
    focus_index_ = t.index;
    // An activation that waited for an earlier target must not click this one.
    activate_when_in_view_ = false;
    scrolling_ = false;
    if (in_view(t.box)) {
        pending_ = false;
        engine_->move_pointer(t.box.centre());
        return;
    }
    // Rest the pointer at the edge the target lies beyond; step() watches it come in.
    pending_ = true;
    pending_box_ = t.box;
    pending_steps_ = 0;
    const tb_point size = screen_size();
    const float y = std::clamp(t.box.centre().y, 0.0f, size.y - 1);
    // On a screen 640 wide, a target centred at x 700 puts the pointer at 639, and one at -50 puts
    // it at 0.
    engine_->move_pointer({t.box.centre().x < size.x / 2 ? 0.0f : size.x - 1, y});
}

// The whole box has to fit; touching the border still counts as in view.
bool tbd_navigator::in_view(const tbd_box& box) const
{
    const tb_point size = screen_size();
    return box.x0 >= 0 && box.x1 <= size.x && box.y0 >= 0 && box.y1 <= size.y;
}

// On a screen 640 wide the margin is 80, so the centre has to lie between 80 and 560.
bool tbd_navigator::well_inside(const tbd_box& box) const
{
    // Away from the edges, where a scrolling screen would carry it off under the pointer.
    const float margin = screen_size().x / 8;
    const tb_point c = box.centre();
    return in_view(box) && c.x >= margin && c.x <= screen_size().x - margin;
}

tb_point tbd_navigator::screen_size() const
{
    const tb_server_gfx* gfx = engine_->interface->gfx();
    return {float(gfx->width), float(gfx->height)};
}

// Runs once a frame before the update chain: the stick first, then a waiting tap, then the wait
// for a target to come into view.
void tbd_navigator::step(float dt)
{
    if (tb_device_pad* pad = engine_->interface->pad()) {
        const tb_point s = pad->stick();
        if (s.x != 0 || s.y != 0) {
            const tb_point size = screen_size();
            // Held on the screen, so a stick kept pushed rests the pointer at the edge.
            engine_->move_pointer({std::clamp(engine_->pointer.x + s.x * stick_speed * dt, 0.0f, size.x - 1),
                                   std::clamp(engine_->pointer.y + s.y * stick_speed * dt, 0.0f, size.y - 1)});
        }
    }
    // A tap arriving in the input phase finds the count at 0 in that frame's step and only raises
    // it; the frame is drawn, and the next step finds 1 and clicks.
    if (tap_pending_ && tap_frames_++ >= 1) {
        // The hover has been drawn once: now the click.
        tap_pending_ = false;
        click_at(engine_->pointer);
    }
    if (!pending_)
        return;
    const std::vector<target> targets = find_targets(screen_);
    const int now = focused(targets);
    // The target was disabled or removed while it was awaited.
    if (now < 0) {
        pending_ = false;
        return;
    }
    const tbd_box box = targets[size_t(now)].box;
    // In view, or the screen does not scroll (any more): go onto it.
    const bool still = pending_steps_++ > 0 && box.x0 == pending_box_.x0 && box.y0 == pending_box_.y0;
    // Compared in the next step. The first step never counts as still, because the screen has had
    // no update yet in which to scroll.
    pending_box_ = box;
    if (!well_inside(box) && !still)
        return;
    pending_ = false;
    const tb_point size = screen_size();
    const tb_point c = box.centre();
    // A target that has stopped moving may still have its centre off the screen, so the point is
    // clamped.
    engine_->move_pointer({std::clamp(c.x, 0.0f, size.x - 1), std::clamp(c.y, 0.0f, size.y - 1)});
    if (activate_when_in_view_) {
        activate_when_in_view_ = false;
        click_at(engine_->pointer);
    }
}

// While this is true the loop must not sleep, since step() is what finishes a tap or a wait and
// moves the pointer by the stick.
bool tbd_navigator::needs_frames() const
{
    const tb_device_pad* pad = engine_->interface->pad();
    const bool stick = pad && (pad->stick().x != 0 || pad->stick().y != 0);
    return stick || tap_pending_ || pending_;
}

void tbd_navigator::activate()
{
    const std::vector<target> targets = find_targets(screen_);
    const int now = focused(targets);
    if (now < 0) {
        // Nothing focused: a click where the pointer is (a movie is skipped so).
        click_at(engine_->pointer);
        return;
    }
    if (pending_) {
        // The target is still out of view; step() clicks once it has moved the pointer onto it.
        activate_when_in_view_ = true;
        return;
    }
    // Clicks the focused target even when the pointer has been moved elsewhere since.
    click_at(targets[size_t(now)].box.centre());
}

// Only a target directly under the screen and named "esc.but" counts as the way out; one deeper in
// the tree is passed over.
void tbd_navigator::escape()
{
    const std::vector<target> targets = find_targets(screen_);
    for (const target& t : targets)
        if (t.node->name() == "esc.but" && t.node->parent() == screen_) {
            focus(t);
            click_at(t.box.centre());
            // The click may have changed the screen, so the list is not used any further.
            return;
        }
    // A movie's way out is a click; a screen with targets but no escape button stays.
    if (targets.empty())
        click_at(engine_->pointer);
}

void tbd_navigator::click_at(tb_point p)
{
    // An unneeded move would run the pointer chain again and clear pointer_by_touch, which has to
    // last through a finger's tap.
    if (p.x != engine_->pointer.x || p.y != engine_->pointer.y)
        engine_->move_pointer(p);
    engine_->press(int(key_code::left_button));
    engine_->release(int(key_code::left_button));
}

// Sends a key to the current screen without touching the pointer or the focus.
void tbd_navigator::tap(int code)
{
    engine_->press(code);
    engine_->release(code);
}

// Scrolls by resting the pointer at the left or right edge, keeping its height.
void tbd_navigator::scroll(tb_nav_request::kind_t kind)
{
    const tb_point size = screen_size();
    pending_ = false;
    if (kind == tb_nav_request::scroll_stop) {
        // Only a scroll still running is ended by moving to the middle; after a touch or a new
        // focus the pointer stays where that put it.
        if (scrolling_)
            engine_->move_pointer({size.x / 2, engine_->pointer.y});
        scrolling_ = false;
        return;
    }
    scrolling_ = true;
    engine_->move_pointer({kind == tb_nav_request::scroll_left ? 0.0f : size.x - 1, engine_->pointer.y});
}

void tbd_navigator::draw_outlines()
{
    if (!outlines_shown)
        return;
    const std::vector<target> targets = find_targets(screen_);
    const int now = focused(targets);
    tb_server_gfx* gfx = engine_->interface->gfx();
    for (size_t i = 0; i < targets.size(); ++i) {
        const tbd_box& b = targets[i].box;
        const tb_rect r{gfx->to_pixel_x(b.x0), gfx->to_pixel_y(b.y0), gfx->to_pixel_x(b.x1), gfx->to_pixel_y(b.y1)};
        // White inside black, seen on any picture; the focused one thicker.
        const int32_t line = int(i) == now ? 3 : 1;
        // The black frame is 2 wider and the white one starts 1 further in, which leaves a black
        // line of 1 on both sides of it: 5 and 3 wide for the focused target, 3 and 1 for the
        // others.
        outline(gfx, r, line + 2, 0);
        outline(gfx, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, line, 0xFFFFFFFF);
    }
}
