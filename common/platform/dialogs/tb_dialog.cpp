// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/tb_dialog.h"

#include "platform/dialogs/tb_dialog_screen.h"
#include "platform/system/tb_app_identity.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace {

// A sans-serif face, at the size the screen's resolution asks for.
constexpr Fl_Font dialog_font = FL_HELVETICA;

int dialog_font_size()
{
    return tb_dialog_text_size();
}

// The toolkit reads its global options (visible focus, tooltips and a few more) from preference
// files of the system and of the user the first time a widget asks for one, and writes those
// files back: ~/.fltk/ and /etc/fltk/ would appear, outside the folders a program may write.
// The dialogs take the toolkit's documented defaults instead, and the toolkit is told that its
// options are read, so it never opens those files. Its flag for that is a private member: the
// names in an explicit instantiation are not access-checked, so the template below may take the
// flag's address, and the friend function it defines hands it out.
template <unsigned char* flag> struct toolkit_options_read_flag {
    friend unsigned char* options_read_flag() { return flag; }
};
template struct toolkit_options_read_flag<&Fl::options_read_>;
unsigned char* options_read_flag();

// Every window of the dialogs, the toolkit's messages too, carries the class of the launcher's
// desktop entry (not the toolkit's "FLTK") and the entries' icon.
void use_app_identity()
{
    Fl_Window::default_xclass(tb_app_id);
    static tb_app_icon icon;
    static std::unique_ptr<Fl_RGB_Image> image;
    if (!image && tb_read_app_icon(icon))
        image = std::make_unique<Fl_RGB_Image>(icon.rgba.data(), icon.width, icon.height, 4);
    if (image)
        Fl_Window::default_icon(image.get());
}

void use_default_toolkit_options()
{
    static const struct {
        Fl::Fl_Option option;
        bool on;
    } defaults[] = {
        {Fl::OPTION_ARROW_FOCUS, false},  {Fl::OPTION_VISIBLE_FOCUS, true}, {Fl::OPTION_DND_TEXT, true},
        {Fl::OPTION_SHOW_TOOLTIPS, true}, {Fl::OPTION_FNFC_USES_GTK, true},
    };
    *options_read_flag() = 1;
    for (const auto& d : defaults)
        Fl::option(d.option, d.on);
    use_app_identity();
}

// Dialog base units as the system derives them from the dialog font: the average width of the
// 52 letters, rounded, and the font's height.
struct base_units {
    int cx = 6;
    int cy = 13;
};

const base_units& dialog_base_units()
{
    static const base_units units = [] {
        // Finding the text size opens the display, which measuring needs.
        fl_font(dialog_font, dialog_font_size());
        base_units measured;
        int width = static_cast<int>(fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + 0.5);
        measured.cx = std::max(1, (width / 26 + 1) / 2);
        measured.cy = std::max(1, fl_height());
        return measured;
    }();
    return units;
}

// Dialog units to pixels, rounded to the nearest pixel.
int to_pixels_x(int units)
{
    return (units * dialog_base_units().cx * 2 + 4) / 8;
}
int to_pixels_y(int units)
{
    return (units * dialog_base_units().cy * 2 + 8) / 16;
}

// A push button that has the focus takes Return for itself, as the space bar, before any
// shortcut sees the key: Return presses the focused button, not the default one.
class push_button : public Fl_Button {
public:
    push_button(int x, int y, int w, int h, const char* label = nullptr) : Fl_Button(x, y, w, h, label) {}

    int handle(int event) override
    {
        const int key = Fl::event_key();
        const bool plain = !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META));
        if (event != FL_KEYBOARD || Fl::focus() != this || (key != FL_Enter && key != FL_KP_Enter) || !plain)
            return Fl_Button::handle(event);
        simulate_key_action();
        // The callback may destroy the dialog; nothing here is touched afterwards.
        do_callback();
        return 1;
    }
};

// The default button carries the dark outer frame and answers the Enter key while no push
// button has the focus.
class default_button : public push_button {
public:
    default_button(int x, int y, int w, int h, const char* label) : push_button(x, y, w, h, label)
    {
        shortcut(FL_Enter);
    }

protected:
    void draw() override
    {
        push_button::draw();
        fl_color(FL_FOREGROUND_COLOR);
        fl_rect(x(), y(), w(), h());
    }
};

// Which way an arrow key moves within a radio group: +1, -1, or 0 for any other key.
int arrow_step(int key)
{
    static const struct {
        int key, step;
    } arrows[] = {{FL_Right, 1}, {FL_Down, 1}, {FL_Left, -1}, {FL_Up, -1}};
    for (const auto& arrow : arrows)
        if (key == arrow.key)
            return arrow.step;
    return 0;
}

// A radio button drawn as the classic dialogs draw it: a white circle of the font's height with a
// dark rim, a dot when checked, the caption to its right. The arrow keys move the focus to the
// next or previous button of its group, round, and check it as a click would.
class radio_button : public Fl_Round_Button {
public:
    radio_button(int x, int y, int w, int h) : Fl_Round_Button(x, y, w, h)
    {
        type(FL_RADIO_BUTTON);
        // A click reports also when the button was already checked.
        when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
    }

    int handle(int event) override
    {
        const bool plain = !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META));
        const int step = event == FL_KEYBOARD && plain && Fl::focus() == this ? arrow_step(Fl::event_key()) : 0;
        if (step == 0)
            return Fl_Round_Button::handle(event);
        move_within_group(step);
        return 1;
    }

private:
    void move_within_group(int step)
    {
        Fl_Group* group = parent();
        const int count = group ? group->children() : 0;
        const int here = group ? group->find(this) : 0;
        for (int k = 1; k < count; ++k) {
            auto* next = dynamic_cast<radio_button*>(group->child(((here + step * k) % count + count) % count));
            if (!next || !next->active() || !next->visible())
                continue;
            next->take_focus();
            next->setonly();
            // The callback may destroy the dialog; nothing here is touched afterwards.
            next->do_callback();
            return;
        }
    }

protected:
    void draw() override
    {
        draw_box(FL_FLAT_BOX, color());
        // The circle and its dot grow with the text.
        int d = std::min(h(), labelsize() + 2);
        int dot = std::max(5, (d * 5 + 6) / 12) | 1;
        int cx = x() + 1, cy = y() + (h() - d) / 2;
        fl_color(FL_WHITE);
        fl_pie(cx, cy, d, d, 0, 360);
        fl_color(FL_DARK3);
        fl_arc(cx, cy, d, d, 0, 360);
        if (value()) {
            fl_color(FL_FOREGROUND_COLOR);
            fl_pie(cx + (d - dot) / 2, cy + (d - dot) / 2, dot, dot, 0, 360);
        }
        int label_x = cx + d + 4;
        draw_label(label_x, y(), w() - (label_x - x()), h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        if (Fl::focus() == this)
            draw_focus(FL_FLAT_BOX, label_x - 1, y(), w() - (label_x - x()) + 1, h());
    }
};

// A widget made while a group is current belongs to that group, which deletes it with itself.
// This is the one place that hands new widgets to that owner; the pointer it returns does not
// own. (The window itself is the group current while the controls are made.)
template <typename Widget, typename... Args> Widget* add_to_current_group(Args&&... args)
{
    return new Widget(std::forward<Args>(args)...);
}

// The dialog's window: hidden, then deleted once any event it is delivering has returned.
struct window_deleter {
    void operator()(Fl_Window* window) const
    {
        window->hide();
        Fl::delete_widget(window);
    }
};
using window_owner = std::unique_ptr<Fl_Window, window_deleter>;

window_owner make_window(int width, int height)
{
    return window_owner(new Fl_Window(width, height));
}

} // namespace

struct tb_dialog::impl {
    struct binding {
        impl* owner;
        int id;
    };

    tb_dialog& dialog;
    tb_dialog_handler& handler;
    std::map<int, Fl_Widget*> widgets; // owned by the window
    std::vector<std::unique_ptr<binding>> bindings;
    std::vector<std::unique_ptr<Fl_Image>> images;
    binding window_binding{this, cancel_command};
    // Last, so it goes first, with its controls, before what they point to.
    window_owner window;

    impl(tb_dialog& d, tb_dialog_handler& h) : dialog(d), handler(h) {}

    static void on_widget(Fl_Widget*, void* data)
    {
        // The handler may destroy the dialog; nothing here is touched afterwards.
        binding* b = static_cast<binding*>(data);
        b->owner->handler.on_command(b->owner->dialog, b->id);
    }

    void build(const tb_dialog_template& layout);
    Fl_Widget* make_control(const tb_dialog_control& control);
};

namespace {

struct pixel_rect {
    int x, y, w, h;
};

pixel_rect to_pixels(const tb_dialog_control& c)
{
    return {to_pixels_x(c.x), to_pixels_y(c.y), to_pixels_x(c.width), to_pixels_y(c.height)};
}

// Groups are numbered in template order; the first control always starts one.
std::vector<int> group_numbers(const std::vector<tb_dialog_control>& controls)
{
    std::vector<int> numbers;
    int group = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (i > 0 && controls[i].starts_group)
            ++group;
        numbers.push_back(group);
    }
    return numbers;
}

} // namespace

Fl_Widget* tb_dialog::impl::make_control(const tb_dialog_control& c)
{
    pixel_rect r = to_pixels(c);
    const char* label = c.caption.c_str();
    Fl_Widget* widget = nullptr;
    switch (c.kind) {
    case tb_control_kind::push_button:
        widget = add_to_current_group<push_button>(r.x, r.y, r.w, r.h);
        break;
    case tb_control_kind::default_push_button:
        widget = add_to_current_group<default_button>(r.x, r.y, r.w, r.h, nullptr);
        break;
    case tb_control_kind::auto_radio_button:
        widget = add_to_current_group<radio_button>(r.x, r.y, r.w, r.h);
        break;
    case tb_control_kind::text_label:
        widget = add_to_current_group<Fl_Box>(r.x, r.y, r.w, r.h);
        // One line, left and top, as the caption reads; a caption wider than its box runs on.
        widget->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);
        break;
    case tb_control_kind::picture: {
        // The picture in the middle of its box, at its own size or a whole multiple of it where
        // larger text makes the box that much larger: pixels are never blurred.
        auto image = std::make_unique<Fl_PNG_Image>(nullptr, c.image, static_cast<int>(c.image_size));
        widget = add_to_current_group<Fl_Box>(FL_NO_BOX, r.x, r.y, r.w, r.h, nullptr);
        if (image->w() > 0 && image->h() > 0 && !image->fail()) {
            const int factor = std::max(1, std::min(r.w / image->w(), r.h / image->h()));
            std::unique_ptr<Fl_Image> shown;
            if (factor > 1)
                shown.reset(image->copy(image->w() * factor, image->h() * factor));
            else
                shown = std::move(image);
            widget->image(shown.get());
            widget->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
            images.push_back(std::move(shown));
        }
        break;
    }
    }
    if (!c.caption.empty())
        widget->copy_label(label);
    widget->labelfont(dialog_font);
    widget->labelsize(dialog_font_size());
    if (c.kind != tb_control_kind::text_label && c.kind != tb_control_kind::picture) {
        bindings.push_back(std::make_unique<binding>(binding{this, c.id}));
        widget->callback(&impl::on_widget, bindings.back().get());
    }
    return widget;
}

void tb_dialog::impl::build(const tb_dialog_template& layout)
{
    use_default_toolkit_options();
    window = make_window(to_pixels_x(layout.width), to_pixels_y(layout.height));
    window->copy_label(layout.caption.c_str());
    window->callback(&impl::on_widget, &window_binding);

    // Radio buttons of one group share an FLTK group spanning them, which makes them exclusive.
    std::vector<int> groups = group_numbers(layout.controls);
    std::map<int, pixel_rect> group_area;
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        if (layout.controls[i].kind != tb_control_kind::auto_radio_button)
            continue;
        pixel_rect r = to_pixels(layout.controls[i]);
        auto [it, fresh] = group_area.try_emplace(groups[i], r);
        if (!fresh) {
            pixel_rect& a = it->second;
            int x1 = std::max(a.x + a.w, r.x + r.w), y1 = std::max(a.y + a.h, r.y + r.h);
            a.x = std::min(a.x, r.x);
            a.y = std::min(a.y, r.y);
            a.w = x1 - a.x;
            a.h = y1 - a.y;
        }
    }

    std::map<int, Fl_Group*> radio_groups;
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const tb_dialog_control& c = layout.controls[i];
        Fl_Widget* widget = make_control(c);
        if (c.kind == tb_control_kind::auto_radio_button) {
            Fl_Group*& group = radio_groups[groups[i]];
            if (!group) {
                const pixel_rect& a = group_area[groups[i]];
                group = add_to_current_group<Fl_Group>(a.x, a.y, a.w, a.h);
                group->end();
            }
            group->add(widget);
        }
        widgets[c.id] = widget;
    }
    window->end();
}

tb_dialog::tb_dialog(const tb_dialog_template& layout, tb_dialog_handler& handler)
    : impl_(std::make_unique<impl>(*this, handler))
{
    impl_->build(layout);
}

// The window may be in the middle of delivering the event that destroys it: its deleter waits.
tb_dialog::~tb_dialog() = default;

void tb_dialog::check_radio_button(int id)
{
    auto it = impl_->widgets.find(id);
    if (it != impl_->widgets.end())
        if (auto* button = dynamic_cast<Fl_Button*>(it->second))
            button->setonly();
}

bool tb_dialog::is_checked(int id) const
{
    auto it = impl_->widgets.find(id);
    if (it == impl_->widgets.end())
        return false;
    auto* button = dynamic_cast<Fl_Button*>(it->second);
    return button && button->value() != 0;
}

void tb_dialog::centre_on_screen()
{
    int x = 0, y = 0, w = 0, h = 0;
    Fl::screen_xywh(x, y, w, h, 0);
    if (w <= 0 || h <= 0)
        return;
    impl_->window->position(x + w / 2 - impl_->window->w() / 2, y + h / 2 - impl_->window->h() / 2);
}

void tb_dialog::show()
{
    impl_->window->show();
    Fl::flush();
}

void tb_dialog::set_busy(bool busy)
{
    impl_->window->cursor(busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    Fl::flush();
}

std::string tb_choose_file(const std::string& title, const std::string& directory)
{
    use_default_toolkit_options();
    tb_dialog_text_size();
    Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
    chooser.title(title.c_str());
    chooser.filter("All files\t*\nDisc images\t*.{iso,cue,ISO,CUE}");
    if (!directory.empty())
        chooser.directory(directory.c_str());
    // 0 is a choice; 1 cancelled, -1 failed: neither chose anything.
    if (chooser.show() != 0 || !chooser.filename() || !*chooser.filename())
        return {};
    return chooser.filename();
}

int tb_dialog_loop::run()
{
    while (!quit_posted_) {
        if (Fl::wait() < 0)
            break;
    }
    // Windows destroyed by the last command are deleted on the next turn of the loop.
    Fl::wait(0);
    return quit_code_;
}

void tb_dialog_loop::post_quit(int code)
{
    quit_posted_ = true;
    quit_code_ = code;
}

namespace {

bool runs_headless()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// The toolkit ends the program when it cannot open its display; the display is opened here
// first, so that a message without one goes to standard error instead.
bool open_toolkit_display()
{
    return !runs_headless() && tb_open_dialog_screen();
}

} // namespace

double tb_screen_dpi(const std::string& resources, int width_pixels, int width_mm)
{
    // The resources are lines of "name:\tvalue"; the last Xft.dpi counts, as in the database.
    double dpi = 0;
    size_t start = 0;
    while (start < resources.size()) {
        size_t end = resources.find('\n', start);
        if (end == std::string::npos)
            end = resources.size();
        const std::string line = resources.substr(start, end - start);
        start = end + 1;
        const std::string name = "Xft.dpi:";
        if (line.rfind(name, 0) != 0)
            continue;
        char* rest = nullptr;
        const double value = std::strtod(line.c_str() + name.size(), &rest);
        if (rest != line.c_str() + name.size() && value >= 24 && value <= 960)
            dpi = value;
    }
    if (dpi > 0)
        return dpi;
    // Screens without a true size report 0 mm or nonsense; those keep the usual 96.
    if (width_pixels > 0 && width_mm > 0) {
        const double measured = width_pixels * 25.4 / width_mm;
        if (measured >= 48 && measured <= 480)
            return measured;
    }
    return 96;
}

int tb_dialog_text_size(double dpi)
{
    return std::max(14, static_cast<int>(14 * dpi / 96 + 0.5));
}

int tb_dialog_text_size()
{
    static const int size = [] {
        const int text = tb_dialog_text_size(tb_dialog_screen_dpi());
        // The toolkit's own windows (messages, the file chooser) take the same size.
        FL_NORMAL_SIZE = text;
        return text;
    }();
    return size;
}

void tb_show_dialog_message(const std::string& caption, const std::string& text, tb_message_icon icon)
{
    if (!open_toolkit_display()) {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        std::fflush(stderr);
        return;
    }
    use_default_toolkit_options();
    fl_message_hotspot(0);
    fl_close = "OK";
    fl_message_title(caption.c_str());
    fl_message_font(dialog_font, dialog_font_size());
    const bool information = icon == tb_message_icon::information;
    fl_message_icon()->labelcolor(information ? FL_BLUE : FL_RED);
    if (information)
        fl_message("%s", text.c_str());
    else
        fl_alert("%s", text.c_str());
}
