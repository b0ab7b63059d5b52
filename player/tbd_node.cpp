// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_node.h"

#include "player/tbd_engine.h"

#include <algorithm>

// Keeps the node tree's ownership, paths and references consistent. While add<T> runs, the build
// cursor points at the parent, the new node's constructor takes that parent from the engine's
// adopting_, and adopt then stores the finished child. A tbd_noderef looks its path up on first
// use and enters itself in the target's referrers_, through which a dying node clears the pointers
// still cached to it.
tbd_build_cursor::tbd_build_cursor(tbd_engine* engine, tbd_node* node)
    : engine_(engine), previous_(engine->build_cursor_)
{
    engine_->build_cursor_ = node;
}

tbd_build_cursor::~tbd_build_cursor()
{
    engine_->build_cursor_ = previous_;
}

tbd_node::tbd_node(tbd_engine* engine, const std::string& name) : engine_(engine), name_(name)
{
    // Known from the start, so that paths set while the node is made already name its place.
    if (engine_)
        parent_ = std::exchange(engine_->adopting_, nullptr);
}

tbd_node::~tbd_node()
{
    // In order, each while its later siblings are still there; none finds the ones gone before.
    while (!children_.empty()) {
        std::unique_ptr<tbd_node> first = std::move(children_.front());
        children_.erase(children_.begin());
    }
    // Cleared directly rather than through forget, which would erase from referrers_ during this
    // loop.
    for (tbd_noderef* ref : referrers_)
        ref->resolved_ = nullptr;
    referrers_.clear();
    if (engine_) {
        // A cursor still on this node moves up to the parent, which outlives its children, instead
        // of dangling.
        if (engine_->build_cursor_ == this)
            engine_->build_cursor_ = parent_;
        if (engine_->current_screen == this)
            engine_->current_screen = nullptr;
    }
}

void tbd_node::prepare_child()
{
    // The next node constructed takes this pointer and resets it, so this must come directly
    // before the child is made.
    engine_->adopting_ = this;
}

void tbd_node::adopt(std::unique_ptr<tbd_node> child)
{
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void tbd_node::remove(tbd_node* child)
{
    auto found = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (found == children_.end())
        return;
    // Taken out of the list before it is destroyed at the end of the function, so its destructors
    // see children_ without it. A pointer that is not a child changes nothing.
    std::unique_ptr<tbd_node> doomed = std::move(*found);
    children_.erase(found);
}

void tbd_node::update(float) {}

bool tbd_node::needs_every_frame()
{
    return false;
}

bool tbd_node::on_press(int)
{
    return false;
}
bool tbd_node::on_release(int)
{
    return false;
}
bool tbd_node::on_pointer()
{
    return false;
}
bool tbd_node::on_drag(tb_point)
{
    return false;
}
void tbd_node::activate() {}
void tbd_node::deactivate() {}
void tbd_node::focus_boxes(tb_point, std::vector<tbd_box>&) const {}

std::string tbd_node::get_path() const
{
    if (!parent_)
        return "/";
    std::string path;
    // Builds the path from the leaf upwards and leaves out the root's name: b in a below the root
    // gives "/b", then "/a/b".
    for (const tbd_node* node = this; node->parent_; node = node->parent_)
        path = "/" + node->name_ + path;
    return path;
}

tb_point tbd_node::to_local(tb_point point) const
{
    // Only visnodes shift the point: (100, 50) for a node at (10, 5) in a parent at (20, 15)
    // becomes (70, 30).
    for (const tbd_node* node = this; node; node = node->parent_) {
        if (auto vis = dynamic_cast<const tbd_visnode*>(node)) {
            point.x -= vis->position.x;
            point.y -= vis->position.y;
        }
    }
    return point;
}

void tbd_node::move_to_back()
{
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    auto own = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (own != siblings.end())
        std::rotate(own, own + 1, siblings.end());
}

void tbd_visnode::draw(tb_point) {}

tbd_noderef::tbd_noderef(tbd_engine* engine, const std::string& path) : engine_(engine)
{
    set_path(path);
}

tbd_noderef::~tbd_noderef()
{
    forget();
}

void tbd_noderef::forget()
{
    // Without this the target's destructor would write through a reference that may be gone.
    if (resolved_)
        std::erase(resolved_->referrers_, this);
    resolved_ = nullptr;
}

void tbd_noderef::set_path(const std::string& path)
{
    if (path.empty()) {
        path_.clear();
    } else {
        tbd_node* cursor = engine_->build_cursor();
        path_ = join_path(cursor ? cursor->get_path() : "/", path);
    }
    // Otherwise resolve would go on returning the node cached for the old path.
    forget();
}

tbd_node* tbd_noderef::resolve()
{
    if (resolved_ || path_.empty())
        return resolved_;
    resolved_ = engine_->find_node(path_, engine_->build_cursor());
    if (resolved_)
        resolved_->referrers_.push_back(this);
    return resolved_;
}

tbd_linknode::tbd_linknode(tbd_engine* engine, const std::string& name, const std::string& target_path)
    : tbd_node(engine, name), target(engine, target_path)
{
}

std::string join_path(const std::string& base, const std::string& relative)
{
    if (relative.empty())
        return base;
    // An absolute path replaces the base; "/" with "a" gives "/a", without a doubled slash.
    if (base.empty() || relative.front() == '/')
        return relative;
    if (base.back() == '/')
        return base + relative;
    return base + "/" + relative;
}
