#include "ferrix/SCreationParameters.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/scene/CBatchSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/batchCompileCallbacks.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CBatchDriver.h"

// Design note: the batching driver lives for one compile only: made by the compile forms,
// released at the end of compileInternal together with its append buffer. While the lists
// are drawn, the scene manager's driver is the batching driver, so that every node drawing
// through getVideoDriver appends to the batch instead of drawing.

namespace ferrix::scene
{

void CSceneManager::SBatchDriverRelease::operator()(video::CBatchDriver* driver) const
{
    if (driver != nullptr)
    {
        driver->setAppendBuffer(nullptr);
        driver->drop();  // the reference new gave in getBatchDriver; the driver is counted
    }
}

video::CBatchDriver* CSceneManager::getBatchDriver()
{
    if (!m_batchDriver && m_driver != nullptr)
    {
        const SCreationParameters defaults;
        m_batchDriver.reset(new (memory::EMH_DEFAULT) video::CBatchDriver(
            m_batchVertexLimit != 0 ? m_batchVertexLimit : defaults.BatchVertexBufferSize,
            m_batchIndexLimit != 0 ? m_batchIndexLimit : defaults.BatchIndexBufferSize, *m_driver));
    }
    return m_batchDriver.get();
}

void CSceneManager::selectSplitting(const core::vector3df& cellSize)
{
    if (getBatchDriver() != nullptr)
    {
        m_batchDriver->setGridSplitting(cellSize);
    }
}

void CSceneManager::selectSplitting(core::u32 budget)
{
    if (getBatchDriver() != nullptr)
    {
        m_batchDriver->setKdTreeSplitting(budget);
    }
}

CBatchSceneNode* CSceneManager::compile(const ISceneNode::NodeArray& roots, CBatchSceneNode* target,
                                        bool setupArgument,
                                        ISegmentCompileCallback* segmentCallback,
                                        ISplitSegmentChoiceCallback* splitCallback,
                                        const core::vector3df& cellSize)
{
    selectSplitting(cellSize);
    return compileInternal(roots, target, setupArgument, segmentCallback, splitCallback);
}

CBatchSceneNode* CSceneManager::compile(const ISceneNode::NodeArray& roots, CBatchSceneNode* target,
                                        bool setupArgument,
                                        ISegmentCompileCallback* segmentCallback,
                                        ISplitSegmentChoiceCallback* splitCallback,
                                        core::u32 budget)
{
    selectSplitting(budget);
    return compileInternal(roots, target, setupArgument, segmentCallback, splitCallback);
}

CBatchSceneNode* CSceneManager::compile(ISceneNode* root, CBatchSceneNode* target,
                                        bool setupArgument,
                                        ISegmentCompileCallback* segmentCallback,
                                        ISplitSegmentChoiceCallback* splitCallback,
                                        const core::vector3df& cellSize)
{
    selectSplitting(cellSize);
    return compileInternal(root, target, setupArgument, segmentCallback, splitCallback);
}

CBatchSceneNode* CSceneManager::compile(ISceneNode* root, CBatchSceneNode* target,
                                        bool setupArgument,
                                        ISegmentCompileCallback* segmentCallback,
                                        ISplitSegmentChoiceCallback* splitCallback,
                                        core::u32 budget)
{
    selectSplitting(budget);
    return compileInternal(root, target, setupArgument, segmentCallback, splitCallback);
}

namespace
{

/// Runs one compile: the callbacks, the append buffer, the driver switch and the end steps
/// shared by both compileInternal forms; register does the form's node arrays and walk.
template <class DriverHolder, class Register>
CBatchSceneNode* runCompile(CSceneManager& manager,
                            boost::intrusive_ptr<video::IVideoDriver>& driverSlot,
                            DriverHolder& batchDriver, CBatchSceneNode* target, bool setupArgument,
                            ISegmentCompileCallback* segmentCallback,
                            ISplitSegmentChoiceCallback* splitCallback, Register&& registerNodes)
{
    video::IVideoDriver* const mainDriver = driverSlot.get();
    if (mainDriver == nullptr || !batchDriver)
    {
        os::Printer::log("compile: no video driver", ELL_ERROR);
        batchDriver.reset();
        return nullptr;
    }
    if (target == nullptr)
    {
        target = new (memory::EMH_DEFAULT) CBatchSceneNode(-1);
    }
    video::CBatchDriver& batching = *batchDriver;
    SDefaultSegmentCompileCallback segments(target, &manager, segmentCallback);
    SDefaultEndOfBatchCallback batches(target, &segments, mainDriver, video::EBU_CLIENT_MEMORY);
    batching.setEndOfBatchCallback(&batches);
    batching.setSegmentCompileCallback(&segments);
    batching.setSplitChoiceCallback(splitCallback);
    boost::intrusive_ptr<CAppendMeshBuffer> append;
    if (batching.getCurrentAppendBuffer() == nullptr)
    {
        // Every attribute has a stream, so that the bakers lay out whatever their shaders read.
        append = new (memory::EMH_DEFAULT)
            CAppendMeshBuffer(batching.getVertexCapacity(), batching.getIndexCapacity(), &batching,
                              video::EBU_DYNAMIC, 0xFFFFFFFFu);
        batching.setAppendBuffer(append.get());
    }
    driverSlot = &batching;
    registerNodes(batching);
    batching.flush();
    driverSlot = mainDriver;
    batches.finalize();
    target->setup(setupArgument, mainDriver);
    batching.setEndOfBatchCallback(nullptr);
    batching.setSegmentCompileCallback(nullptr);
    batching.setSplitChoiceCallback(nullptr);
    batchDriver.reset();
    return target;
}

}  // namespace

CBatchSceneNode* CSceneManager::compileInternal(const ISceneNode::NodeArray& roots,
                                                CBatchSceneNode* target, bool setupArgument,
                                                ISegmentCompileCallback* segmentCallback,
                                                ISplitSegmentChoiceCallback* splitCallback)
{
    video::IVideoDriver* const mainDriver = m_driver.get();
    CBatchSceneNode* result = runCompile(*this, m_driver, m_batchDriver, target, setupArgument,
                                         segmentCallback, splitCallback,
                                         [&](video::IVideoDriver& batching)
                                         {
                                             drawInit(&batching);
                                             m_renderCandidates.clear();
                                             m_animatedNodes.clear();
                                             for (ISceneNode* root : roots)
                                             {
                                                 collectAllNodes(root);
                                             }
                                             m_hierarchyChanged = false;
                                             const bool wasCompiling = m_compiling;
                                             m_compiling = true;
                                             registerSceneNodesCompile(roots);
                                             m_compiling = wasCompiling;
                                             renderLists(&batching);
                                         });
    m_currentDriver = mainDriver;
    return result;
}

CBatchSceneNode* CSceneManager::compileInternal(ISceneNode* root, CBatchSceneNode* target,
                                                bool setupArgument,
                                                ISegmentCompileCallback* segmentCallback,
                                                ISplitSegmentChoiceCallback* splitCallback)
{
    video::IVideoDriver* const mainDriver = m_driver.get();
    // The node arrays stay as they are: the walk below does not read them, and a batch node
    // outside the tree must not become a render candidate.
    CBatchSceneNode* result = runCompile(*this, m_driver, m_batchDriver, target, setupArgument,
                                         segmentCallback, splitCallback,
                                         [&](video::IVideoDriver& batching)
                                         {
                                             drawInit(&batching);
                                             const bool wasCompiling = m_compiling;
                                             m_compiling = true;
                                             registerSceneNodesCompile(root);
                                             m_compiling = wasCompiling;
                                             renderLists(&batching);
                                         });
    m_currentDriver = mainDriver;
    return result;
}

}  // namespace ferrix::scene
