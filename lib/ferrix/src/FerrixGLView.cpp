#include "ferrix/FerrixGLView.h"

namespace ferrix
{
namespace
{

// The view most recently constructed; a view's destructor clears it so that it never dangles.
FerrixGLView* FerrixViewInstancePtr = nullptr;

}  // namespace

FerrixGLView::FerrixGLView()
{
    FerrixViewInstancePtr = this;
}

FerrixGLView::~FerrixGLView()
{
    if (FerrixViewInstancePtr == this)
    {
        FerrixViewInstancePtr = nullptr;
    }
}

FerrixGLView* FerrixGLView::FerrixViewInstance()
{
    return FerrixViewInstancePtr;
}

}  // namespace ferrix
