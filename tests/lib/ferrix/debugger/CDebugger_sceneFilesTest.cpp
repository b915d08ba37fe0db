// The cached scene files as the project's client lists them (request 8, reply 139), in a network
// namespace of its own: a file with trailing bytes, a file and the dependency it loaded, in name
// order, with their sizes.
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "res/SceneFileSupport.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"

#include "fxdbg/Decode.h"
#include "fxdbg/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace debugger_session;

TEST(CDebugger_sceneFilesTest, ListsEachCachedFileWithItsSizeAndReferences)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            ferrix::collada::CResFileManager& files = *device->getResFileManager();
            const std::string onDemand = testing_support::sceneFixture("on_demand.bdae");
            const std::string main = testing_support::sceneFixture("uses_shared.bdae");
            const std::string dependency = testing_support::sceneFixture("shared.bdae");
            check(files.get(onDemand.c_str(), true) != nullptr &&
                      files.get(main.c_str(), true) != nullptr,
                  "the scene files load");
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Message message;
            std::vector<fxdbg::SceneFileRecord> listed;
            check(ask(debugger, *client, fxdbg::GET_RES_FILES, fxdbg::RES_FILES, message) &&
                      fxdbg::decodeSceneFiles(message, listed),
                  "the list comes back");
            check(listed.size() == 3 && listed[0].name == onDemand &&
                      listed[1].name == dependency && listed[2].name == main,
                  "the files and the dependency, in name order");
            for (const fxdbg::SceneFileRecord& record : listed)
            {
                const std::vector<unsigned char> bytes = testing_support::readScene(
                    record.name.substr(record.name.rfind('/') + 1).c_str());
                // Without the trailing bytes the header's last word counts, sections kept.
                const std::uint32_t trailing = testing_support::getU32(bytes, 0x38);
                const ferrix::collada::CResFile* cached = files.find(record.name.c_str());
                check(record.loaded && record.fileSize == bytes.size() &&
                          record.residentSize == bytes.size() - trailing && cached != nullptr &&
                          record.references ==
                              static_cast<std::uint32_t>(cached->getReferenceCount()),
                      "a record gives the file's size, what stays of it, and its references");
            }
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

}  // namespace
