#pragma once
// A sensitive rectangle that knows whether the pointer is inside it.
#include "player/tbd_node.h"

struct tbd_box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Half-open: the right and bottom edges are outside.
    bool contains(tb_point p) const { return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1; }
};

class tbd_selectionnode : public tbd_visnode {
public:
    using tbd_visnode::tbd_visnode;

    // Never handles the pointer, so every node of the screen sees it.
    bool on_pointer() override;
    virtual void on_enter();
    virtual void on_leave();

    tbd_box box;
    bool hovered = false;
};
