// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The node tree that holds all content: a node owns its children, made with add<T>; every other
// reference goes by path through a tbd_noderef, which falls back to "not resolved" when its
// target is destroyed.
#include "core/tb_point.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class tbd_engine;
class tbd_node;
class tbd_noderef;

struct tbd_box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Half-open: the right and bottom edges are outside.
    bool contains(tb_point p) const { return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1; }
    bool empty() const { return !(x0 < x1 && y0 < y1); }
    tb_point centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    tbd_box moved(tb_point by) const { return {x0 + by.x, y0 + by.y, x1 + by.x, y1 + by.y}; }
};

// Points the engine's build cursor at a node for as long as it lives, then puts back the one
// before. Relative paths are taken against the build cursor at the time they are set.
class tbd_build_cursor {
public:
    tbd_build_cursor(tbd_engine* engine, tbd_node* node);
    tbd_build_cursor(const tbd_build_cursor&) = delete;
    tbd_build_cursor& operator=(const tbd_build_cursor&) = delete;
    ~tbd_build_cursor();

private:
    tbd_engine* engine_;
    tbd_node* previous_;
};

class tbd_node {
public:
    // A node made by add<T> is a child of the node it was added to; any other is a root.
    tbd_node(tbd_engine* engine, const std::string& name);
    tbd_node(const tbd_node&) = delete;
    tbd_node& operator=(const tbd_node&) = delete;
    virtual ~tbd_node();

    // Makes T(engine, args...) the last child of this node and returns it. While it is made,
    // the build cursor is this node, so the new node's relative paths start here.
    template <typename T, typename... Args> T& add(Args&&... args)
    {
        tbd_build_cursor here(engine_, this);
        prepare_child();
        auto child = std::make_unique<T>(engine_, std::forward<Args>(args)...);
        T& added = *child;
        adopt(std::move(child));
        return added;
    }
    // Destroys one of this node's children (with its own children).
    void remove(tbd_node* child);

    virtual void update(float dt);
    // Whether the node changes with time on its own (a movie or sound playing, an animation, a
    // countdown): the frame loop then runs every frame; otherwise it sleeps until an input comes.
    virtual bool needs_every_frame();
    virtual bool on_press(int code);
    virtual bool on_release(int code);
    virtual bool on_pointer();
    // A finger dragged across the screen by so many logical pixels; true when taken.
    virtual bool on_drag(tb_point by);
    virtual void activate();
    virtual void deactivate();
    // The places where a click does something, in screen coordinates, for the navigator of keys,
    // pads and fingers; at is the node's absolute position, as it is drawn. None by default.
    virtual void focus_boxes(tb_point at, std::vector<tbd_box>& out) const;

    std::string get_path() const;
    // A point in logical screen coordinates, relative to this node's own position.
    tb_point to_local(tb_point point) const;
    // Draw last, see input first.
    void move_to_back();

    const std::string& name() const { return name_; }
    tbd_node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<tbd_node>>& children() const { return children_; }
    tbd_engine* engine() const { return engine_; }

    bool enabled = true;

private:
    friend class tbd_noderef;
    void prepare_child();
    void adopt(std::unique_ptr<tbd_node> child);

    tbd_engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<tbd_node>> children_;
    tbd_node* parent_ = nullptr;
    std::vector<tbd_noderef*> referrers_;
};

// A node with a position, relative to the accumulated position of its visible ancestors.
class tbd_visnode : public tbd_node {
public:
    using tbd_node::tbd_node;
    // The absolute position, the node's own already added.
    virtual void draw(tb_point at);

    tb_point position;
};

// A reference by path: resolved lazily and cached; a failed lookup is tried again next time.
class tbd_noderef {
public:
    tbd_noderef(tbd_engine* engine, const std::string& path);
    tbd_noderef(const tbd_noderef&) = delete;
    tbd_noderef& operator=(const tbd_noderef&) = delete;
    ~tbd_noderef();

    // A relative path is taken against the build cursor now, not when it is used.
    void set_path(const std::string& path);
    tbd_node* resolve();
    const std::string& path() const { return path_; }

private:
    friend class tbd_node;
    void forget();

    tbd_engine* engine_;
    std::string path_;
    tbd_node* resolved_ = nullptr;
};

// Shows one shared node (such as the cursor) in every screen that links to it.
class tbd_linknode : public tbd_node {
public:
    tbd_linknode(tbd_engine* engine, const std::string& name, const std::string& target_path);

    tbd_noderef target;
};

std::string join_path(const std::string& base, const std::string& relative);
