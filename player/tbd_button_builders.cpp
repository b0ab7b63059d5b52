#include "tbd_button_builders.h"

#include "tbd_buttonnode.h"
#include "tbd_engine.h"
#include "tbd_imagenode.h"
#include "tbd_texnode.h"

namespace {

// Texture name + ".tex" loading the file and image name + ".img" on it, under the build cursor.
tbd_imagenode* add_picture(tbd_engine* engine, const std::string& name, const std::string& file_name, bool transparent)
{
    auto tex = new tbd_texnode(engine, name + ".tex");
    tex->load(file_name);
    auto img = new tbd_imagenode(engine, name + ".img");
    img->set_texture(name + ".tex");
    img->transparent = transparent;
    return img;
}

tbd_urlnode* begin_url_button(tbd_engine* engine, const std::string& name, const std::string& url)
{
    auto button = new tbd_urlnode(engine, name);
    button->url = url;
    engine->build_cursor = button;
    button->box = {0, 0, 10, 10};
    return button;
}

} // namespace

tbd_imagenode* add_image(tbd_node* button, const std::string& name, const std::string& file_name)
{
    tbd_engine* engine = button->engine();
    engine->build_cursor = button;
    tbd_imagenode* img = add_picture(engine, name, file_name, false);
    engine->build_cursor = button->parent();
    return img;
}

tbd_urlnode* make_url_button(tbd_engine* engine, const std::string& name, const std::string& base,
                             const std::string& url)
{
    tbd_urlnode* button = begin_url_button(engine, name, url);
    button->set_focused_image("focused.img");
    add_picture(engine, "focused", base + ".2.bmp", true);
    button->set_pressed_image("pressed.img");
    add_picture(engine, "pressed", base + ".3.bmp", true);
    engine->build_cursor = engine->build_cursor->parent();
    return button;
}

tbd_urlnode* make_url_button_normal(tbd_engine* engine, const std::string& name, const std::string& base,
                                    const std::string& url)
{
    tbd_urlnode* button = begin_url_button(engine, name, url);
    button->set_normal_image("normal.img");
    add_picture(engine, "normal", base + ".1.bmp", true);
    button->set_focused_image("focused.img");
    button->set_pressed_image("focused.img");
    add_picture(engine, "focused", base + ".2.bmp", true);
    engine->build_cursor = engine->build_cursor->parent();
    return button;
}
