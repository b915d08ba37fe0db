#pragma once

namespace ferrix
{

/// Empty base of engine objects that carry no reference count.
class IObject
{
};

}  // namespace ferrix
