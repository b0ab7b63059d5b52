#include "tbd_node.h"

#include "tbd_engine.h"

#include <algorithm>

tbd_node::tbd_node(tbd_engine* engine, const std::string& name) : engine_(engine), name_(name)
{
    parent_ = engine_ ? engine_->build_cursor : nullptr;
    if (parent_)
        parent_->children_.push_back(this);
}

tbd_node::~tbd_node()
{
    while (!children_.empty())
        delete children_.front();
    for (tbd_noderef* ref : referrers_)
        ref->resolved_ = nullptr;
    referrers_.clear();
    if (parent_)
        parent_->remove_child(this);
    if (engine_) {
        if (engine_->build_cursor == this)
            engine_->build_cursor = parent_;
        if (engine_->root.get() == this)
            engine_->set_screen(nullptr);
    }
}

void tbd_node::remove_child(tbd_node* child)
{
    std::erase(children_, child);
}

void tbd_node::update(float) {}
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
void tbd_node::activate() {}
void tbd_node::deactivate() {}

std::string tbd_node::get_path() const
{
    if (!parent_)
        return "/";
    std::string path;
    for (const tbd_node* node = this; node->parent_; node = node->parent_)
        path = "/" + node->name_ + path;
    return path;
}

tb_point tbd_node::to_local(tb_point point) const
{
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
    parent_->remove_child(this);
    parent_->children_.push_back(this);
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
    if (resolved_)
        std::erase(resolved_->referrers_, this);
    resolved_ = nullptr;
}

void tbd_noderef::set_path(const std::string& path)
{
    if (path.empty()) {
        path_.clear();
    } else {
        tbd_node* cursor = engine_->build_cursor;
        path_ = join_path(cursor ? cursor->get_path() : "/", path);
    }
    forget();
}

tbd_node* tbd_noderef::resolve()
{
    if (resolved_ || path_.empty())
        return resolved_;
    resolved_ = engine_->find_node(path_, engine_->build_cursor);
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
    if (base.empty() || relative.front() == '/')
        return relative;
    if (base.back() == '/')
        return base + relative;
    return base + "/" + relative;
}
