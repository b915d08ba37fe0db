#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/debugger/CPacketWriter.h"
#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ferrix
{
class IDevice;
namespace io
{
class IAttributes;
}  // namespace io
namespace scene
{
class ISceneNode;
}  // namespace scene
namespace video
{
class CPrimitiveStream;
class CVertexStreams;
class IBuffer;
class IVideoDriver;
}  // namespace video
}  // namespace ferrix

namespace ferrix::debugger
{

/// Kinds of profiling events; each indexes its name in EventNames.
enum E_EVENT_KIND : core::u32
{
    EEK_SCOPE = 0,
    EEK_RUN = 1,
    EEK_CLEAR = 2,
    EEK_SWAP = 3,
    EEK_DRAW = 4,
    EEK_DRAW_IMPL = 5,
    EEK_TEX_BIND = 6,
    EEK_TEX_LOCK = 7,
    EEK_TEX_UNLOCK = 8,
    EEK_MAP_IMPL = 9,
    EEK_UNMAP_IMPL = 10,
    EEK_PUSH_RENDER_TARGET = 11,
    EEK_POP_RENDER_TARGET = 12,
    EEK_DRAW_INTERPOLATION_FRAME = 13,
    EEK_SKIN = 14,
    EEK_MORPH = 15,
    EEK_COUNT = 16
};

/// Names of the profiling event kinds, indexed by E_EVENT_KIND.
extern const char* const EventNames[EEK_COUNT];

/// What the debugger records: nothing, the current frame (with breakpoints), or every frame
/// of a capture (without breakpoints).
enum E_PROFILING_MODE : core::u32
{
    EPM_OFF = 0,
    EPM_FRAME = 1,
    EPM_CAPTURE = 2
};

/// One recorded event: kind, name (outliving the frame), real-time microseconds, nesting
/// depth and the index of its draw data (-1 without).
struct CEvent
{
    core::u32 Type;
    const char* Name;
    core::u64 BeginTime;
    core::u64 EndTime;
    core::u32 Depth;
    core::s32 DrawDataIndex;
};

/// The counts of one recorded draw.
struct CDrawData
{
    core::u32 VertexCount;
    core::u32 IndexCount;
    core::u32 PrimitiveType;
};

/// The events of one frame and the indices of those still open.
struct EventCollector
{
    static constexpr core::u32 MAX_OPEN = 256;
    EventCollector() { Events.reserve(1024); }
    std::vector<CEvent> Events;
    core::u16 OpenStack[MAX_OPEN] = {};
    core::s32 OpenCount = 0;
    /// Events opened beyond MAX_OPEN, not recorded; their ends are absorbed here.
    core::u32 Overflow = 0;
};

/// A profiling event: its kind and the name shown for it.
struct SEventRecord
{
    core::u32 Kind;
    const char* Name;
};

/// The draw data of an EEK_DRAW event: the streams and primitives of the draw (not held).
struct SDrawEventData
{
    const video::CVertexStreams* Streams;
    const video::CPrimitiveStream* Primitives;
};

/// The debugger's render options that the drivers read.
struct SRenderOptions
{
    /// 0 normal; 1 and 2 visualisation modes whose clears leave the colour buffer alone; 3
    /// visualisation with wireframe.
    core::u32 RenderMode = 0;
    /// Non-zero: draws set everything up but make no GL draw call.
    core::u8 SkipDraw = 0;
    /// Non-zero: every viewport is cut to one pixel at its upper-left corner.
    core::u8 OnePixelViewport = 0;
    /// Every texture is replaced by the debugger's 1 × 1 texture of its type.
    bool ReplaceTextures = false;
    /// Frames are not presented.
    bool SkipSwap = false;
};

/// The render options a client asks for, and the draws and scopes they apply to.
struct SGPUAnalysisFrame : SRenderOptions
{
    /// First and last draw of the frame (counted from 0) the options apply to.
    core::u32 FirstDraw = 0;
    core::u32 LastDraw = 1000000;
    /// Draws counted so far in this frame.
    core::u32 DrawCounter = 0;
    /// The options apply only inside the selected scopes.
    bool ScopeFilter = false;
    /// Nesting depth inside a selected scope; negative outside.
    core::s32 ScopeDepth = -1000000;
    /// The selected scopes, by the address of their name.
    std::map<const char*, bool> SelectedScopes;
    /// The label of an analysed frame, reported with its time.
    std::string Name;
    /// When an analysed frame began and ended, in microseconds.
    core::u64 StartTime = 0;
    core::u64 EndTime = 0;
};

/// What a conditional breakpoint looks for in a draw.
enum E_CONDITIONAL_BREAKPOINT : core::u32
{
    /// The draw samples the texture of that id in the texture manager.
    ECB_TEXTURE = 0,
    /// The draw's material uses the material renderer of that id.
    ECB_MATERIAL_RENDERER = 1
};

/// A condition of a conditional breakpoint and the 16-bit id it names.
struct SConditionalBreakpoint
{
    core::u32 Condition = ECB_TEXTURE;
    core::u32 Id = 0;
};

/// States of a resource synchronisation.
enum E_SYNC_STATE : core::u32
{
    /// Synchronise at the end of the next frame.
    ESS_REQUESTED = 0,
    ESS_RUNNING = 1,
    ESS_IDLE = 2
};

class CNetInterface;
class CNetSocket;
struct PacketReader;
class CTweakable;

/// The engine debugger: the running instance, the device link, frame bookkeeping, profiling
/// scopes, the redirection of synchronised file names and the remote connection. It listens
/// only when the device's creation parameters name a local address (DebuggerAddress): on the
/// first free TCP port from 7940 to 7949 of that address, with discovery by multicast on its
/// interface. One client at a time. Main thread only.
class CDebugger
{
public:
    /// The running debugger, not owned here; null when there is none.
    static CDebugger* Instance;
    /// The render options of the running debugger (owned by it); null when none runs.
    static SRenderOptions* RenderOptions;
    /// Normal drawing: in force for the draws a client's options do not cover.
    static SRenderOptions DefaultRenderOptions;

    CDebugger();
    /// Stops being the running instance when it is; drops the client and closes the sockets.
    ~CDebugger();
    /// Lets go of the textures the debugger made (its 1x1 and mip-level stand-ins): the device
    /// calls it before its video driver goes, which the textures need to free their GL objects.
    void releaseTextures();
    CDebugger(const CDebugger&) = delete;
    CDebugger& operator=(const CDebugger&) = delete;

    /// Links the debugger to device (not held) and makes it the running instance, its render
    /// options the current ones. When the device's DebuggerAddress names an address, listens
    /// there on the first free port from 7940 to 7949 and prints "debugger listening".
    void init(IDevice* device);
    /// With enable, takes the synchronisation folder from the device's DebuggerSyncFolder
    /// (made when missing): it becomes the local and the reported root, and the device's
    /// DebuggerResourceRoot the folder whose names are redirected into it. Without a folder,
    /// or when it cannot be made (logged), synchronisation stays off.
    void initResourceSynchronization(bool enable);
    /// Sets the folder that receives synchronised files (localRoot), the path reported to the
    /// client (remoteRoot) and the resource folder whose names are redirected into localRoot
    /// (sourceRoot); null or empty leaves a path empty. Roots are kept ending in '/'.
    void setSynchronizationPaths(const char* localRoot, const char* remoteRoot,
                                 const char* sourceRoot);
    /// Holds the frame while the client synchronises: waits for a client (failing after
    /// limitS seconds without one), announces the synchronisation and serves requests until the
    /// client ends it. False on time-out.
    [[nodiscard]] bool synchronizeFiles(core::u32 limitS);
    /// The synchronisation's state (E_SYNC_STATE).
    core::u32 getSyncState() const { return SyncState; }
    /// Frame bookkeeping at the start of every device run: counts the frame and puts the
    /// client's render options in force.
    void updateFrame();
    /// The network step of every frame: answers discovery and accepts a client while none is
    /// connected, else reads and handles every waiting request. A lost client or a broken
    /// message closes the connection with a log line; the game goes on.
    void update();
    /// Drops the client and the settings it made; discovery resumes at the next update.
    void close();
    /// Handles one client request; malformed requests are logged and ignored.
    void parsePacket(core::u32 type, PacketReader& reader);
    /// Writes the device text ("host=", "version=", "driver=", "os=", "identifier=" lines)
    /// into buffer, cut to size bytes with its terminator.
    void getDeviceInfos(char* buffer, core::u32 size) const;
    /// The TCP port listened on; 0 when the debugger does not listen.
    core::s32 getListenPort() const;
    /// Whether a client is connected.
    bool isConnected() const { return m_client != nullptr; }
    /// False while a frame is held for the client.
    bool getResumeFlag() const { return m_resumeFlag; }
    /// Opens a profiling scope of event; drawData (an SDrawEventData of a draw, not held) may be
    /// null. With a client, records it and may hold the frame at a breakpoint, serving the
    /// client until it resumes or leaves.
    void beginEvent(const SEventRecord& event, const void* drawData);
    /// Closes the innermost open scope; ignored when none is open.
    void endEvent();
    /// Stores value in the counter's slot of this frame, creating the counter on first use.
    void updatePerformanceCounter(const char* name, core::u32 value);
    /// What is being recorded.
    E_PROFILING_MODE getProfilingMode() const { return m_profilingMode; }
    /// Scopes of kind opened so far; 0 for kinds beyond E_EVENT_KIND.
    core::u32 getEventCount(core::u32 kind) const
    {
        return kind < EEK_COUNT ? m_eventCounts[kind] : 0;
    }

    /// The client's render options and draw range, all off at construction.
    SGPUAnalysisFrame& getRenderOptions() { return m_defaultFrame; }

    /// Adds buffer (not held) to the live buffers, kept in address order; null and repeats are
    /// ignored.
    void registerBuffer(video::IBuffer* buffer);
    /// Removes buffer from the list; ignored when it is not there.
    void unregisterBuffer(video::IBuffer* buffer);
    /// Whether buffer is in the list of live buffers.
    bool isBufferRegistered(const video::IBuffer* buffer) const;
    /// Buffers in the list.
    core::u32 getBufferCount() const { return static_cast<core::u32>(m_buffers.size()); }

    /// Adds tweakable (not held) to the objects whose variables the debugger reads and sets,
    /// under the next tweakable id, to be announced at the client's next request; null and
    /// repeats are ignored.
    void registerTweakable(CTweakable* tweakable);
    /// Removes tweakable; a connected client is told at its next request. Ignored when it is
    /// not registered.
    void unregisterTweakable(CTweakable* tweakable);
    /// The first registered tweakable of that instance name (not owned), or null.
    CTweakable* findTweakable(const char* instanceName) const;

    /// The device given to init, or null.
    IDevice* getDevice() const { return m_device; }
    /// Frames counted by updateFrame.
    core::u32 getFrameCount() const { return m_frameCount; }
    /// Scopes currently open.
    core::u32 getEventDepth() const { return m_eventDepth; }

    /// Writes the redirected name of a file into the buffer (at most bufferSize bytes, the
    /// terminator included) and returns true when the debugger redirects it; false otherwise.
    [[nodiscard]] bool getSynchronizedFileName(const char* fileName, char* buffer,
                                               std::size_t bufferSize) const;

    /// Queues a log line for the connected client, sent with the next update; without a
    /// client, or with 1024 lines waiting, the line is dropped.
    void addLog(const char* text, const char* hint, core::u32 level);

    /// Whether a draw event (kind EEK_DRAW) made now matches a conditional breakpoint: its
    /// material's renderer or a texture it binds, placeholders included. False for other kinds
    /// and without a material.
    bool checkConditionalBreakpoints(core::u32 kind) const;

    /// Sends the memory monitor's refresh report (reply 156).
    void sendMemoryMonitorRefresh();
    /// Sends the memory monitor's snapshot named name (reply 157), with every live block when
    /// withBlocks; the last switch changes nothing.
    void sendMemoryMonitorSnapshot(const char* name, bool withBlocks, bool);
    /// Sends the memory monitor's activity report (reply 159), which empties its log.
    void sendMemoryMonitorActivity();

    /// The 1 × 1 texture of type (an E_TEXTURE_TYPE) made by driver, which draws it instead
    /// of every texture of that type while the render options ask for it: white with alpha 64,
    /// nearest filtering. Made on first use and kept; null, logged, when it cannot be made.
    boost::intrusive_ptr<video::ITexture> getTexture1x1(core::u32 type,
                                                        video::IVideoDriver& driver);
    /// A 2D texture of width × height whose every mip level is tiled with a template image of
    /// its own, so that the level sampled on screen shows ("lod_tex_%dx%d", kept for the size,
    /// replacing an earlier one). Null for other types, or when the level-0 template cannot be
    /// loaded; a missing deeper template leaves its level as made and the next level takes it.
    boost::intrusive_ptr<video::ITexture> createMipmapTexture(core::u32 type, core::s32 width,
                                                              core::s32 height,
                                                              video::IVideoDriver& driver);
    /// The folder of the engine's file system holding the mip-level templates
    /// "lod_<level>_32x32.tga"; "LodTemplates" unless set.
    void setLodTemplateFolder(std::string folder) { m_lodTemplateFolder = std::move(folder); }

    /// The camera override: while enabled, cameras hand the driver matrix × their view matrix.
    /// Off, with the identity matrix, at construction.
    void setCameraOverride(bool enabled, const core::matrix4& matrix)
    {
        m_cameraOverrideEnabled = enabled;
        m_cameraOverrideMatrix = matrix;
    }
    bool isCameraOverrideEnabled() const { return m_cameraOverrideEnabled; }
    const core::matrix4& getCameraOverrideMatrix() const { return m_cameraOverrideMatrix; }

private:
    template <class T>
    using Array = std::vector<T, core::SAllocator<T>>;

    void openListener(const char* address);
    void checkDebuggerMultiCast();
    /// What one readMessage call came to.
    enum class EReadResult
    {
        /// A whole message arrived and was handled.
        HANDLED,
        /// The message is not whole yet: what arrived is kept for a later frame.
        WAITING,
        /// The stream was closed, failed or broken: the client is to be dropped.
        LOST,
    };
    /// Adds what the client has sent to the message being received, never waiting, and
    /// handles it once whole.
    EReadResult readMessage();
    /// Clears the colour buffer to white with the plain render options.
    void clearToWhite();
    /// Handles a request of type with the payload at the reader; each topic serves its types.
    using RequestHandler = void (CDebugger::*)(core::u32 type, PacketReader& reader);
    /// The handler of a request type; null for a type this build does not serve.
    static RequestHandler requestHandler(core::u32 type);
    void handleProfilingRequest(core::u32 type, PacketReader& reader);
    void handleBreakpointRequest(core::u32 type, PacketReader& reader);
    void handleRenderRequest(core::u32 type, PacketReader& reader);
    void handleTweakableRequest(core::u32 type, PacketReader& reader);
    void handleTextureRequest(core::u32 type, PacketReader& reader);
    void handleSceneRequest(core::u32 type, PacketReader& reader);
    void handleDeviceRequest(core::u32 type, PacketReader& reader);
    void setRenderOptions(PacketReader& reader);
    void sendDeviceInfo();
    void sendTime();
    void setProfiling(PacketReader& reader);
    void startCapture();
    void sampleCounters();
    EventCollector& activeCollector();
    /// Holds the frame at the event of that index until the client resumes or leaves.
    void stopFrame(core::u32 index);
    void sendBreakpointHit(core::u32 index);
    /// Sends the current render target's colour image (reply 134) or, with depth, its depth
    /// image (reply 135); nothing when it cannot be read back or the view is singular.
    void sendFrameBuffer(bool depth);
    /// Appends one buffer record (reply 140 and the mesh) for buffer or null; with withData,
    /// the buffer's bytes when they can be read. Records no profiling events while it maps.
    void sendBuffer(const video::IBuffer* buffer, bool withData);
    void writeBufferData(const video::IBuffer& buffer, bool withData);
    /// Sends every registered buffer, in address order, without data (reply 140).
    void sendBuffers();
    /// Sends the mesh of the draw recorded as event index (reply 133).
    void sendMesh(const SDrawEventData& draw, core::u32 index);
    /// Sends the event-states header (147) for event index and the states after it (136, 137
    /// and 138 when the driver has a material and renderer, 146).
    void sendEventStates(core::u32 index);
    /// Sends the scene tree below the scene manager's root (reply 129).
    void sendSceneHierarchy();
    /// Appends node's record and, depth first, those of its subtree.
    void sendHierarchy(const scene::ISceneNode& node, core::u32 depth);
    /// Sends the attributes of the node with the UID at the reader (reply 130); nothing when
    /// no node has it.
    void sendNodeAttributes(PacketReader& reader);
    /// Sends every cached scene file in name order (reply 139); nothing without the scene-file
    /// manager.
    void sendResFiles();
    /// Sends every material renderer in name order (reply 151).
    void sendMaterialRenderers();
    /// Sends the attributes of the renderer with the id at the reader (reply 152); nothing for
    /// an id naming no renderer.
    void sendMaterialRenderer(PacketReader& reader);
    /// Sends the texture list: reply 127, then reply 128 per cached texture in name order.
    void sendTextures();
    /// Sends texture id's record with its 128 × 128 thumbnail (reply 128); nothing while the
    /// frame is held or for an id naming no texture.
    void sendTexture(core::u16 id);
    /// Sends level of texture id in tiles of at most 256 × 256 pixels (one reply 150 each);
    /// nothing while the frame is held, for an id naming no texture or a level it lacks.
    void sendTextureMipmap(core::u16 id, core::u16 level);
    /// Sets or clears the replacement of a texture (request 21).
    void setTextureOverride(PacketReader& reader);
    /// Draws source of texture scaled into (0, 0)-(width, height) over a grey clear with the
    /// 2D driver, leaving the driver's state as it was, and reads the frame back into
    /// m_screenBuffer (its size in screen). False when it cannot be read back.
    bool drawTextureRegion(video::ITexture& texture, const core::rect<core::s32>& source,
                           core::s32 width, core::s32 height, core::dimension2d<core::u32>& screen);
    /// Appends the top-left width × height pixels of the last read-back (screen wide), rows of
    /// pixels the read-back lacks written grey.
    void writeCaptureRegion(const core::dimension2d<core::u32>& screen, core::u32 width,
                            core::u32 height);
    /// Sends attributes as an attribute document in a reply of type.
    void sendAttributes(core::u32 type, io::IAttributes& attributes);
    void sendProfilerEvents();
    void sendPerformanceCounters();
    void sendEventKinds();
    void sendNamedScopes();
    /// Builds the GPU analysis list (with three records kinds per named scope when perScope)
    /// and stops the game timer, so every analysed frame shows the same scene.
    void startGPUAnalysis(bool perScope);
    /// Puts the next analysed frame in force at the frame boundary; after the last one sends
    /// the results (reply 154) and restarts the game timer.
    void stepGPUAnalysis();
    void sendGPUAnalysis();
    void handleMemoryRequest(core::u32 type, PacketReader& reader);
    void sendReport(core::u32 type, const core::u8* payload, core::u32 size);
    /// Marks the frame in the memory monitor's log and takes its sums of the last frame.
    void takeMemoryFrameCounts();
    void publishMemoryCounters();
    void handleSyncRequest(core::u32 type, PacketReader& reader);
    /// A client's path under SyncLocalRoot with '/' separators (checked further as it is
    /// walked); false, logged, without a local root or the path's terminating zero.
    bool syncPath(core::u32 type, std::string_view relative, bool terminated,
                  std::string& clean) const;
    void writeSyncFile(PacketReader& reader);
    void sendFileEntries(const std::string& folder, core::u32 depth);
    /// Copies the folder tree source into destination (a path under SyncLocalRoot; empty for
    /// the root itself).
    void copyFiles(const std::string& source, const std::string& destination, core::u32 depth);
    /// Waits for a client, serving the network, until limitUs has passed since startUs.
    bool waitForSyncClient(core::u64 startUs, core::u64 limitUs);
    /// Runs a requested synchronisation at the frame boundary.
    void synchronizeAtFrameEnd();
    void setConditionalBreakpoints(PacketReader& reader);
    void sendTweakables();
    /// Sends the queued log lines (reply 145) and empties the queue.
    void sendLogs();
    /// The tweakable of the id at the reader (null, logged, when none is registered under it).
    CTweakable* readTweakable(core::u32 type, PacketReader& reader, core::u32& id);
    void sendTweakableValues(core::u32 id, CTweakable& tweakable);
    /// Starts a message of that type in the writer.
    void beginReply(core::u32 type);
    /// Sends the message in the writer to the client, if any.
    void sendReply();

    std::unique_ptr<CNetInterface> m_multicastInterface;
    std::unique_ptr<CNetInterface> m_listenInterface;
    std::unique_ptr<CNetSocket> m_client;
    /// The client's message being received, kept across frames until it is whole: its 8
    /// header bytes (length, type) and as much of its payload as has arrived.
    core::u8 m_incomingHeader[8] = {};
    core::u32 m_incomingHeaderBytes = 0;
    std::vector<core::u8> m_incomingPayload;
    CPacketWriter m_writer;
    /// The last frame-buffer read, kept so steady captures allocate nothing.
    std::vector<core::u8> m_screenBuffer;
    IDevice* m_device = nullptr;
    core::u32 m_frameCount = 0;
    core::u32 m_eventDepth = 0;
    core::u32 m_eventCounts[EEK_COUNT] = {};
    SGPUAnalysisFrame m_defaultFrame;
    SGPUAnalysisFrame* m_currentFrame = &m_defaultFrame;
    std::vector<SGPUAnalysisFrame> m_analysisFrames;
    /// The next record of m_analysisFrames; -1 while no analysis runs.
    core::s32 m_analysisIndex = -1;
    bool m_resumeFlag = true;
    /// Names of the scopes seen, by address.
    std::map<const char*, bool> m_namedScopes;
    bool m_eventBreakpoints[EEK_COUNT] = {};
    bool m_breakAtEnd = false;
    std::vector<SConditionalBreakpoint> ConditionalBreakpoints;
    bool m_sendMeshes = false;
    bool m_sendStates = false;
    bool m_frameStartPending = true;
    E_PROFILING_MODE m_profilingMode = EPM_OFF;
    EventCollector m_collector;
    std::vector<std::unique_ptr<EventCollector>> m_collectors;
    std::vector<CDrawData> m_drawData;
    std::map<std::string, std::vector<core::u32>> m_performanceCounters;
    bool m_countersEnabled = false;
    /// The memory monitor's sums of the last frame: alloc count, free count, alloc bytes, free
    /// bytes.
    core::u32 m_memoryFrameCounts[4] = {};
    core::u32 m_sampleIndex = 0;
    /// Live buffers in address order.
    Array<video::IBuffer*> m_buffers;
    /// How attribute documents are written for the client.
    io::SAttributeReadWriteOptions m_attributeOptions;
    /// Live tweakables by id (ids count up from 1, so the order is that of registration),
    /// those the client has not been told about, and the ids of those gone since it was.
    std::map<core::u32, CTweakable*> m_tweakables;
    std::set<core::u32> m_pendingTweakables;
    std::set<core::u32> m_removedTweakables;
    core::u32 m_nextTweakableId = 1;
    struct SLogEntry
    {
        std::string Text;
        std::string Hint;
        core::u32 Level;
    };
    std::vector<SLogEntry> Logs;
    std::string SyncLocalRoot;
    std::string SyncRemoteRoot;
    std::string SyncSourceRoot;
    core::u32 SyncState = ESS_IDLE;
    core::matrix4 m_cameraOverrideMatrix;
    boost::intrusive_ptr<video::ITexture> m_textures1x1[video::ETT_COUNT];
    /// Mip-level textures by texture type and (width, height); an entry may be empty.
    std::map<std::pair<core::s32, core::s32>, boost::intrusive_ptr<video::ITexture>>
        m_mipmapTextures[video::ETT_COUNT];
    std::string m_lodTemplateFolder = "LodTemplates";
    bool m_cameraOverrideEnabled = false;
};

}  // namespace ferrix::debugger
