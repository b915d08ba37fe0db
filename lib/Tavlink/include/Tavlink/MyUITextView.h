#pragma once

#include <string>

/// Space kept between a text view's edges and its text, in points.
struct TextViewInsets
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    bool operator==(const TextViewInsets&) const = default;
};

/// The message composer's text view: the text the player edits, laid out against the view's
/// edges, since its content insets stay zero whatever is asked. Main thread only.
class MyUITextView
{
public:
    void setText(std::string text) { m_text = std::move(text); }
    [[nodiscard]] const std::string& text() const { return m_text; }
    /// Ignored: the insets stay zero.
    void setContentInset(const TextViewInsets&) {}
    [[nodiscard]] TextViewInsets contentInset() const { return {}; }

private:
    std::string m_text;
};
