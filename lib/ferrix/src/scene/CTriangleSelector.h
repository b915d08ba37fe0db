#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/scene/ITriangleSelector.h"

#include <vector>

namespace ferrix::scene
{

class IMesh;
class ISceneNode;

/// Triangle selector over a plain array; every query walks the whole array.
class CTriangleSelector : public ITriangleSelector
{
public:
    using TriangleArray = std::vector<core::triangle3df, core::SAllocator<core::triangle3df>>;

    /// Gathers mesh's triangle-list triangles (the mesh is not kept); see
    /// createTriangleSelector.
    CTriangleSelector(const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node,
                      bool bakeTransform);

    core::s32 getTriangleCount() const override;
    void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                      core::s32& outTriangleCount, const core::matrix4* transform) const override;
    void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                      core::s32& outTriangleCount, const core::aabbox3df& box,
                      const core::matrix4* transform) const override;
    void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                      core::s32& outTriangleCount, const core::line3df& line,
                      const core::matrix4* transform) const override;

protected:
    /// Sets the output scratch and the output transformation for a new query.
    void beginQuery(core::triangle3df* triangles, core::s32 arraySize,
                    const core::matrix4* transform) const;
    /// Sets QueryBox to box brought into mesh space.
    void setQueryBox(const core::aabbox3df& box) const;
    /// Sets QueryLine, its length, direction and box, brought into mesh space.
    void setQueryLine(const core::line3df& line) const;
    /// Writes t through QueryTransform; false when the output is now full.
    bool write(const core::triangle3df& t) const;
    /// Writes the triangles of span that pass the box (and with line, the segment) test;
    /// false when the output filled up.
    bool writeMatching(const TriangleArray& span, bool line) const;
    /// Writes the triangles that pass the query set up in QueryBox (and with line, QueryLine);
    /// the flat selector walks the whole array.
    virtual void writeCandidates(bool line) const;
    /// True when the caller's array has no room at all.
    bool isOutputFull() const { return QueryOutputCount >= QueryOutputSize; }

    const ISceneNode* SceneNode;
    TriangleArray Triangles;
    bool BakeTransform;
    mutable core::line3df QueryLine{0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    mutable core::f32 QueryLineLengthSQ = 0.0f;
    mutable core::vector3df QueryLineDirection{0.0f, 0.0f, 0.0f};
    mutable core::aabbox3df QueryBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    mutable core::matrix4 QueryTransform;
    mutable core::triangle3df* QueryOutput = nullptr;
    mutable core::s32 QueryOutputSize = 0;
    mutable core::s32 QueryOutputCount = 0;

private:
    /// The node's transformation as queries must apply it, or null when they apply none.
    const core::matrix4* getLiveTransform() const;
};

}  // namespace ferrix::scene
