#include "platform/shell/ShellXClipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's name for its int results; ours is the engine's Status.
#undef Status

#include <poll.h>

#include <climits>

namespace
{
using Clock = std::chrono::steady_clock;

// More than any paste takes; a program that hands more over is not waited for any longer.
constexpr size_t kMaxPasteBytes = 16u << 20;

// Latin-1, as STRING is, in UTF-8.
std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1)
    {
        if (c < 0x80)
            utf8 += char(c);
        else
        {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}
} // namespace

struct ShellXClipboard::Connection
{
    Display* display = nullptr;
    Window window = None;
    Atom clipboard = None, utf8 = None, incr = None, property = None;
    bool lost = false;

    // Waits for the next event of `type` on the own window (for PropertyNotify: a new value of
    // the paste's property) until `until`; false when none came.
    bool Next(int type, XEvent& event, Clock::time_point until)
    {
        for (;;)
        {
            while (!lost && XPending(display) > 0)
            {
                XNextEvent(display, &event);
                if (event.type != type || event.xany.window != window)
                    continue;
                if (type == PropertyNotify &&
                    (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue))
                    continue;
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (lost || left.count() <= 0)
                return false;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            (void)poll(&fd, 1, int(left.count()));
        }
    }

    // Takes the paste's property off the own window; false when it could not be read.
    bool Take(Atom& type, std::string& data)
    {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* bytes = nullptr;
        if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                               &format, &items, &after, &bytes) != Success)
            return false;
        const size_t size = bytes == nullptr ? 0 : items * size_t(format == 32 ? sizeof(long) : format / 8);
        data.assign(reinterpret_cast<const char*>(bytes), size);
        if (bytes != nullptr)
            XFree(bytes);
        return true;
    }

    // What the owner hands over when asked for `target`, with the type it says it is; nothing
    // when it refused or did not answer in time (`answered` false).
    std::optional<std::string> Ask(Atom target, std::chrono::milliseconds wait, Atom& type, bool& answered)
    {
        // An answer to an earlier paste that came too late is not this one's.
        XEvent event;
        while (!lost && XPending(display) > 0)
            XNextEvent(display, &event);
        XDeleteProperty(display, window, property);
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XFlush(display);
        answered = Next(SelectionNotify, event, Clock::now() + wait);
        if (!answered || event.xselection.property == None)
            return std::nullopt;
        std::string data;
        if (!Take(type, data))
            return std::nullopt;
        if (type != incr)
            return data;
        // In pieces: each taken piece asks for the next, an empty one ends the data.
        data.clear();
        for (;;)
        {
            std::string piece;
            if (!Next(PropertyNotify, event, Clock::now() + wait) || !Take(type, piece))
                return std::nullopt;
            if (piece.empty())
                return data;
            if (data.size() + piece.size() > kMaxPasteBytes)
            {
                XDeleteProperty(display, window, property);
                XFlush(display);
                return std::nullopt;
            }
            data += piece;
        }
    }

    // The text in UTF-8 as asked for `target`; nothing when none came or it is not text.
    std::optional<std::string> AskText(Atom target, std::chrono::milliseconds wait, bool& answered)
    {
        Atom type = None;
        std::optional<std::string> data = Ask(target, wait, type, answered);
        // Whatever was asked, some programs hand their text over as they hold it.
        if (data && type == XA_STRING)
            return Latin1ToUtf8(*data);
        if (data && type == utf8)
            return data;
        return std::nullopt;
    }
};

namespace
{
void TakeLostClipboardConnection(Display*, void* lost)
{
    *static_cast<bool*>(lost) = true;
}
} // namespace

Status ShellXClipboard::Open(const char* displayName)
{
    Close();
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
        return Failure(std::string("the X display ") + (displayName != nullptr ? displayName : "") +
                       " refused the paste's connection");
    m_Connection = new Connection;
    Connection& c = *m_Connection;
    c.display = display;
    XSetIOErrorExitHandler(display, &TakeLostClipboardConnection, &c.lost);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    c.window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &attributes);
    c.clipboard = XInternAtom(display, "CLIPBOARD", False);
    c.utf8 = XInternAtom(display, "UTF8_STRING", False);
    c.incr = XInternAtom(display, "INCR", False);
    c.property = XInternAtom(display, "ZEMRA_PASTE", False);
    return Done{};
}

void ShellXClipboard::Close()
{
    if (m_Connection == nullptr)
        return;
    // A lost connection is left as it is: nothing more can be said on it.
    if (!m_Connection->lost)
        XCloseDisplay(m_Connection->display);
    delete m_Connection;
    m_Connection = nullptr;
}

std::optional<std::string> ShellXClipboard::Paste(unsigned long ownOwner, std::chrono::milliseconds wait)
{
    if (m_Connection == nullptr || m_Connection->lost)
        return std::nullopt;
    Connection& c = *m_Connection;
    const Window owner = XGetSelectionOwner(c.display, c.clipboard);
    if (c.lost || (owner != None && owner == ownOwner))
        return std::nullopt;
    if (owner == None)
        return std::string();
    bool answered = false;
    if (std::optional<std::string> text = c.AskText(c.utf8, wait, answered))
        return text;
    // An owner that refused UTF-8 may still offer Latin-1; one that did not answer is not asked again.
    if (answered)
        if (std::optional<std::string> text = c.AskText(XA_STRING, wait, answered))
            return text;
    return std::string();
}
