#include "platform/WindowFrame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace plat {

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The server's reply to a request; null where the request failed (a window went away meanwhile),
// its error dropped here rather than reported to the toolkit as its own.
template <typename Reply, typename Cookie>
Owned<Reply> Answer(xcb_connection_t* x, Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                    Cookie asked) {
    xcb_generic_error_t* error = nullptr;
    Owned<Reply> answer(reply(x, asked, &error), &std::free);
    std::free(error);
    return answer;
}

xcb_connection_t* XConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// One X connection serves the program for its whole life, and the atom's number never changes on it.
xcb_atom_t FrameExtentsAtom(xcb_connection_t* x) {
    static const xcb_atom_t atom = [x] {
        static constexpr char name[] = "_NET_FRAME_EXTENTS";
        const auto reply = Answer(x, xcb_intern_atom_reply, xcb_intern_atom(x, 0, sizeof name - 1, name));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }();
    return atom;
}

// The extents set on the window (left, right, top, bottom), if any.
std::optional<QMargins> FrameExtents(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply) != 16)
        return std::nullopt;
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

// The window's ancestor right below the root: the window manager's frame around it, or the window
// itself where nothing frames it. Nothing when the server cannot tell (the window is gone).
std::optional<xcb_window_t> TopLevelAncestor(xcb_connection_t* x, xcb_window_t window) {
    for (;;) {
        const auto tree = Answer(x, xcb_query_tree_reply, xcb_query_tree(x, window));
        if (!tree) return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
}

// The frame window's outer edges (its X border included) around the client's inside, whose
// origin lies at offset within the frame.
QMargins MarginsAround(const xcb_get_geometry_reply_t& frame, const xcb_translate_coordinates_reply_t& offset,
                       const xcb_get_geometry_reply_t& client) {
    const int border = frame.border_width;
    return {offset.dst_x + border, offset.dst_y + border, frame.width + border - offset.dst_x - client.width,
            frame.height + border - offset.dst_y - client.height};
}

}  // namespace

std::optional<QMargins> ServerFrameOf(const QWidget* window) {
    xcb_connection_t* const x = XConnection();
    const auto client = xcb_window_t(window->internalWinId());
    if (!x || !client) return std::nullopt;
    const auto extentsAsked = xcb_get_property(x, 0, client, FrameExtentsAtom(x), XCB_ATOM_CARDINAL, 0, 4);
    const std::optional<xcb_window_t> frame = TopLevelAncestor(x, client);  // while that answer travels
    const auto extents = Answer(x, xcb_get_property_reply, extentsAsked);
    if (const auto margins = FrameExtents(extents.get())) return margins;
    if (!frame || *frame == client) return std::nullopt;
    const auto frameAsked = xcb_get_geometry(x, *frame);
    const auto offsetAsked = xcb_translate_coordinates(x, client, *frame, 0, 0);
    const auto clientAsked = xcb_get_geometry(x, client);
    const auto frameGeometry = Answer(x, xcb_get_geometry_reply, frameAsked);
    const auto offset = Answer(x, xcb_translate_coordinates_reply, offsetAsked);
    const auto clientGeometry = Answer(x, xcb_get_geometry_reply, clientAsked);
    if (!frameGeometry || !offset || !clientGeometry) return std::nullopt;
    return MarginsAround(*frameGeometry, *offset, *clientGeometry);
}

}  // namespace plat
