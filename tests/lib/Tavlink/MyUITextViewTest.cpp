#include "Tavlink/MyUITextView.h"

#include <gtest/gtest.h>

namespace
{

TEST(MyUITextViewTest, TheTextIsKeptAndTheInsetsStayZero)
{
    MyUITextView view;
    EXPECT_EQ(view.contentInset(), TextViewInsets{});
    view.setContentInset({8, 4, 8, 4});
    view.setText("See you in Cragfall");
    EXPECT_EQ(view.contentInset(), TextViewInsets{});
    EXPECT_EQ(view.text(), "See you in Cragfall");
}

}  // namespace
