// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builders that attach the pictures of a button: base + ".1.bmp" is the normal look, ".2.bmp"
// the focused look and ".3.bmp" the pressed look.
#include <string>

class tbd_engine;
class tbd_node;
class tbd_imagenode;
class tbd_urlnode;

// Under the button: texture name + ".tex" loading the file, opaque image name + ".img" on it.
tbd_imagenode* add_image(tbd_node* button, const std::string& name, const std::string& file_name);
// The web buttons go under the build cursor.
// A web button with focused and pressed pictures and no normal one (the background shows it).
tbd_urlnode* make_url_button(tbd_engine* engine, const std::string& name, const std::string& base,
                             const std::string& url);
// A web button with normal and focused pictures; pressed shows the focused one.
tbd_urlnode* make_url_button_normal(tbd_engine* engine, const std::string& name, const std::string& base,
                                    const std::string& url);
