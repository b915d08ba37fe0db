// A draw stopped on a real OpenGL ES 2.0 context, as the project's client sees it: the mesh
// of the draw with its interleaved buffer sent once (the second stream points at the first),
// written as OBJ; the render states; the buffer list in address order; and, under a view that
// flattens the scene, the colour image without a depth image.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"
#include "support/video/ES2Device.h"

#include "fxdbg/Connection.h"
#include "fxdbg/Decode.h"
#include "fxdbg/Mesh.h"
#include "fxdbg/Tweak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace debugger_session;
using namespace ferrix;

constexpr std::uint32_t DRAW_KIND = 4;
/// Position and normal, interleaved in one buffer.
constexpr core::u32 MASK = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);

/// A triangle whose position and normal streams share one buffer, with 16-bit indices.
struct STriangle
{
    explicit STriangle(video::IVideoDriver& driver)
    {
        streams = video::CVertexStreams::allocate(MASK);
        stride = streams->setupStreams(
            driver.createBuffer(video::EBT_VERTEX, video::EBU_STATIC, 0, nullptr, false), MASK);
        bytes.assign(static_cast<std::size_t>(stride) * 3, 0);
        const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
        for (std::size_t k = 0; k < 3; ++k)
        {
            std::memcpy(&bytes[k * stride], corners[k], sizeof(corners[k]));
        }
        streams->begin()->Buffer->reset(static_cast<core::u32>(bytes.size()), bytes.data(), false);
        streams->setVertexCount(3);
        indices = driver.createBuffer(video::EBT_INDEX, video::EBU_STATIC, sizeof(INDICES),
                                      const_cast<core::u16*>(INDICES), false);
        primitives = std::make_unique<video::CPrimitiveStream>(video::EPT_TRIANGLES, indices, 0,
                                                               video::EIT_16BIT);
        primitives->Count = 3;
        draw = {streams.get(), primitives.get()};
    }

    static constexpr core::u16 INDICES[3] = {2, 1, 0};
    boost::intrusive_ptr<video::CVertexStreams> streams;
    core::u16 stride = 0;
    std::vector<core::u8> bytes;
    boost::intrusive_ptr<video::IBuffer> indices;
    std::unique_ptr<video::CPrimitiveStream> primitives;
    debugger::SDrawEventData draw{};
};

/// What the client received while the draw was stopped.
struct SStop
{
    std::vector<fxdbg::Message> before;
    bool colour = false;
    bool depth = false;
    std::vector<fxdbg::BufferRecord> buffers;
};

/// Stops at the next draw, collects what arrives, asks for the buffer list, resumes.
bool stopAtDraw(fxdbg::Connection& connection, SStop& stop)
{
    std::vector<std::uint8_t> kinds(16, 0);
    kinds[DRAW_KIND] = 1;
    fxdbg::Message message;
    bool hit = connection.send(fxdbg::SET_PROFILING, fxdbg::u32Payload({1, 0, 0, 0})) &&
               connection.send(fxdbg::SET_EVENT_BREAKPOINTS, kinds);
    while (hit && connection.receive(message, ARRIVAL_MS) && message.type != fxdbg::BREAKPOINT_HIT)
    {
        stop.before.push_back(message);
    }
    // Everything up to the clock's answer belongs to the stop; the buffer list comes before it.
    hit = hit && message.type == fxdbg::BREAKPOINT_HIT && connection.send(fxdbg::GET_BUFFERS, {}) &&
          connection.send(fxdbg::GET_TIME, {});
    while (hit && connection.receive(message, ARRIVAL_MS) && message.type != fxdbg::TIME)
    {
        stop.colour = stop.colour || message.type == fxdbg::COLOR_BUFFER;
        stop.depth = stop.depth || message.type == fxdbg::DEPTH_BUFFER;
        if (message.type == fxdbg::BUFFERS)
        {
            hit = fxdbg::decodeBuffers(message, stop.buffers);
        }
    }
    return connection.send(fxdbg::SET_EVENT_BREAKPOINTS, std::vector<std::uint8_t>(16, 0)) &&
           connection.send(fxdbg::RESUME, {}) &&
           connection.send(fxdbg::SET_PROFILING, fxdbg::u32Payload({0, 0, 0, 0})) && hit &&
           message.type == fxdbg::TIME;
}

const fxdbg::Message* find(const std::vector<fxdbg::Message>& messages, std::uint32_t type)
{
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [type](const fxdbg::Message& m) { return m.type == type; });
    return found != messages.end() ? &*found : nullptr;
}

std::string document(const fxdbg::Message* message)
{
    std::string text;
    return message != nullptr && fxdbg::documentText(message->payload, text) ? text : "";
}

/// Runs body on a GL device of width x height with its debugger, a buffered triangle, the frame
/// that draws it once and a connected client; the checks' result.
int WithTriangleAndClient(
    int width, int height,
    const std::function<void(Checks&, video::IVideoDriver&, debugger::CDebugger&, const STriangle&,
                             const std::function<void()>&, fxdbg::Connection&)>& body)
{
    Checks check;
    testing_support::ES2Device device(width, height, LOOPBACK);
    video::IVideoDriver* driver = device.getVideoDriver();
    debugger::CDebugger* debugger = device.getDebugger();
    check(driver != nullptr && debugger != nullptr, "a GL device with its debugger");
    if (driver == nullptr || debugger == nullptr)
    {
        return check.Result();
    }
    STriangle triangle(*driver);
    const std::function<void()> frame = [&]
    {
        debugger->updateFrame();
        debugger->update();
        debugger->beginEvent({debugger::EEK_DRAW, "draw"}, &triangle.draw);
        debugger->endEvent();
    };
    std::unique_ptr<fxdbg::Connection> client;
    check(connect(*debugger, client), "connects");
    if (client != nullptr)
    {
        body(check, *driver, *debugger, triangle, frame, *client);
    }
    return check.Result();
}

TEST(CDebugger_meshTest, AStoppedDrawShowsItsMeshStatesAndBuffers)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            return WithTriangleAndClient(
                32, 24,
                [](Checks& check, video::IVideoDriver& driver, debugger::CDebugger& debugger,
                   const STriangle& triangle, const std::function<void()>& frame,
                   fxdbg::Connection& client)
                {
                    SStop stop;
                    check(whileRunning(frame, [&] { return stopAtDraw(client, stop); }),
                          "stopped at the draw and resumed");
                    fxdbg::MeshRecord mesh;
                    const fxdbg::Message* meshMessage = find(stop.before, fxdbg::MESH);
                    check(meshMessage != nullptr && fxdbg::decodeMesh(*meshMessage, mesh),
                          "the mesh comes before the report, well formed");
                    check(mesh.streams.size() == 2 && mesh.streamBuffers.size() == 2 &&
                              mesh.streamBuffers[0].present && !mesh.streamBuffers[1].present &&
                              mesh.streams[0].buffer == 0 && mesh.streams[1].buffer == 0,
                          "the shared buffer goes once; the second stream points at the first");
                    check(mesh.streamBuffers[0].hasData &&
                              mesh.streamBuffers[0].data == triangle.bytes,
                          "the vertex bytes are those of the buffer");
                    check(mesh.streams[0].stride == triangle.stride && mesh.vertexCount == 3 &&
                              mesh.indexCount == 3 && mesh.primitiveCount == 1 &&
                              mesh.indexBuffer.hasData && mesh.indexBuffer.size == 6,
                          "counts, stride and the index buffer");
                    std::string obj;
                    std::string error;
                    check(fxdbg::meshObj(mesh, obj, error), "written as OBJ");
                    check(obj.find("v 0 0 0\nv 1 0 0\nv 0 2 0\nf 3 2 1\n") != std::string::npos,
                          "the OBJ holds the triangle's corners and its face");

                    const std::string driverState =
                        document(find(stop.before, fxdbg::DRIVER_STATE));
                    check(driverState.find("name=\"RedMask\"") != std::string::npos &&
                              driverState.find("name=\"ClearStencil\"") != std::string::npos,
                          "the driver state is a document of the frame's state");
                    check(find(stop.before, fxdbg::EVENT_STATES) != nullptr &&
                              find(stop.before, fxdbg::LIGHTS_STATE) != nullptr,
                          "the event-states header and the lights follow");
                    check(stop.colour && stop.depth, "the colour and depth images");

                    const auto vertexAddress = static_cast<std::uint32_t>(
                        reinterpret_cast<std::uintptr_t>(triangle.streams->begin()->Buffer.get()));
                    check(std::any_of(stop.buffers.begin(), stop.buffers.end(),
                                      [&](const fxdbg::BufferRecord& b)
                                      {
                                          return b.present && b.address == vertexAddress &&
                                                 !b.hasData && b.size == triangle.bytes.size();
                                      }),
                          "the buffer list holds the vertex buffer, without data");
                    check(stop.buffers.size() == debugger.getBufferCount(), "every live buffer");

                    // Under a view that flattens everything the depth image means nothing.
                    core::matrix4 flat;
                    for (core::u32 i = 0; i < 16; ++i)
                    {
                        flat[i] = 0.0f;
                    }
                    driver.setTransform(video::ETS_VIEW, flat);
                    SStop singular;
                    check(whileRunning(frame, [&] { return stopAtDraw(client, singular); }),
                          "stopped again under the singular view");
                    check(singular.colour && !singular.depth, "colour without depth");
                });
        }));
}

// Benchmark: the colour and depth images of a 1024 x 768 frame, from the breakpoint report
// to the depth image's arrival at the client.
TEST(CDebugger_meshTest, Capture1024x768IsTimed)
{
    ExpectHostsSucceeded(RunInNetworkNamespace(
        []
        {
            return WithTriangleAndClient(
                1024, 768,
                [](Checks& check, video::IVideoDriver&, debugger::CDebugger&, const STriangle&,
                   const std::function<void()>& frame, fxdbg::Connection& client)
                {
                    double ms = -1;
                    std::uint32_t bytes = 0;
                    const bool timed = whileRunning(
                        frame,
                        [&]
                        {
                            std::vector<std::uint8_t> kinds(16, 0);
                            kinds[DRAW_KIND] = 1;
                            fxdbg::Message message;
                            bool ok =
                                client.send(fxdbg::SET_PROFILING,
                                            fxdbg::u32Payload({1, 0, 0, 0})) &&
                                client.send(fxdbg::SET_EVENT_BREAKPOINTS, kinds) &&
                                client.receiveType(fxdbg::BREAKPOINT_HIT, message, ARRIVAL_MS);
                            const auto start = std::chrono::steady_clock::now();
                            ok = ok && client.receiveType(fxdbg::COLOR_BUFFER, message, ARRIVAL_MS);
                            bytes += static_cast<std::uint32_t>(message.payload.size());
                            ok = ok && client.receiveType(fxdbg::DEPTH_BUFFER, message, ARRIVAL_MS);
                            bytes += static_cast<std::uint32_t>(message.payload.size());
                            ms = std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
                            return client.send(fxdbg::SET_EVENT_BREAKPOINTS,
                                               std::vector<std::uint8_t>(16, 0)) &&
                                   client.send(fxdbg::RESUME, {}) &&
                                   client.send(fxdbg::SET_PROFILING,
                                               fxdbg::u32Payload({0, 0, 0, 0})) &&
                                   ok;
                        });
                    check(timed && bytes > 2u * 1024 * 768 * 4, "both images of the whole frame");
                    std::printf("1024x768 colour and depth capture: %u bytes in %.1f ms\n", bytes,
                                ms);
                });
        }));
}

}  // namespace
