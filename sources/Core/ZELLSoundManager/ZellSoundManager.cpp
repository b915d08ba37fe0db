// Rows come from design data and scripts, so each is checked against Arrays::Sounds and each
// pack sound against the pack before it indexes anything; a row or sound outside them plays
// and stops nothing. A sound's data is loaded once, on first use, and kept (a failed load too)
// until the manager goes.
#include "Core/ZELLSoundManager/ZellSoundManager.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"

#include "Netlink/COnline.h"
#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "zell/FileSystemInterface.h"
#include "zell/ZellIphone.h"
#include "zell/ZellUtils.h"

#include <cstdio>

namespace
{

constexpr float GAIN_FADE_SEC = 0.05f;
constexpr float PAUSE_ALL_FADE_SEC = 0.2f;
constexpr std::uint32_t ALL_GROUPS = 0xFFFFFFFFU;
constexpr int PRIORITY_BANKS = 8;
constexpr int DISTANCE_MODEL = 2;
constexpr int LINEAR_CLAMPED = 4;
constexpr int PARAM_RELATIVE = 0;
constexpr int PARAM_MAX_DISTANCE = 1;
constexpr int PARAM_REFERENCE_DISTANCE = 2;
constexpr int PARAM_ROLL_OFF = 3;
constexpr int DSP_BUS = 0;
constexpr std::int32_t TYPE_EVENT = 1;
constexpr int TYPE_3D_NONE = 0;
constexpr int TYPE_3D_RELATIVE = 2;
constexpr char ROUTING_TEMPLATE[] = "/app_home/data/routing/template_trpsn.vrt";

// The bundle's data folder as the game's file system knows it; without a bundle, the one below
// the working directory.
std::string GameResourcesPath()
{
    const std::string folder = FileSystemIPhone::OfApplication()->getResourcesPath();
    return folder.empty() ? std::string("./data/") : folder;
}

bool OnlineMenuMutes()
{
    const COnline* online = GetOnline();
    return online != nullptr && online->m_isOnlineGame && MenuBase::s_igmOpened;
}

}  // namespace

// ---- Lifecycle ----

void ZellSoundManager::CreateInstance(const char* resourcesPath)
{
    if (s_instance == nullptr)
    {
        s_instance = new ZellSoundManager(resourcesPath != nullptr ? std::string(resourcesPath)
                                                                   : GameResourcesPath());
    }
}

void ZellSoundManager::DeleteInstance()
{
    // The device music handlers may still run while the engine ends inside the destructor.
    delete s_instance.load();
    s_instance.store(nullptr);
}

ZellSoundManager::ZellSoundManager(const std::string& resourcesPath)
    : m_resourcesPath(resourcesPath)
{
    // The sounds are members of the pack's archive; loose files beside it are found too.
    if (zell::FileSystemInterface* files = zell::FileSystemInterface::GetInstance())
    {
        const std::string archive = m_resourcesPath + "sounds/sounds.zip";
        if (files->SetArchive(archive.c_str(), true, true, true) != 0)
        {
            ferrix::os::Printer::log("sound: no sound archive", archive.c_str(),
                                     ferrix::ELL_WARNING);
        }
    }
    const std::string pack = m_resourcesPath + "sounds/sounds.xml";
    if (!m_pack.LoadXML(pack.c_str()))
    {
        ferrix::os::Printer::log("sound: the sound pack did not load, no sound will play",
                                 pack.c_str(), ferrix::ELL_ERROR);
    }
    m_dataHandles.assign(static_cast<std::size_t>(m_pack.GetSoundCount()), nullptr);
    m_engine = zell::ZellIphone::GetZellEngine();
    if (m_engine != nullptr)
    {
        m_engine->SetInterruptableGroup(Mask("MUSIC"));
        m_engine->Initialize();
        m_engine->SetiPodPlayerStateChangedCallback(&ZellSoundManager::iPodStateChanged_handler);
        m_engine->SetiPodPlayerNowPlayingChangedCallback(
            &ZellSoundManager::iPodCurrentItemChanged_handler);
        m_engine->SetiPodLibraryChangedCallback(&ZellSoundManager::iPodLibraryChanged_handler);
    }
}

ZellSoundManager::~ZellSoundManager()
{
    for (zell::DataHandle* handle : m_dataHandles)
    {
        delete handle;
    }
    m_dataHandles.clear();
    zell::ZellEngine::DestroyZellEngine();
    m_engine = nullptr;
}

void ZellSoundManager::Initialize()
{
    m_initialized = true;
    if (!Device::IsiOSVersionSupported("3.2"))
    {
        m_playlistStarted = false;
    }
    if (m_engine == nullptr)
    {
        return;
    }
    SetSoundVolume(1, static_cast<float>(App().GetSavedOption("VolumeFX")));
    SetSoundVolume(2, static_cast<float>(App().GetSavedOption("VolumeMusic")));
    char routing[] = "/app_home/data/routing/template_trpsn.vrt";
    static_assert(sizeof(routing) == sizeof(ROUTING_TEMPLATE));
    m_engine->SetStaticBusRouting(routing);
    m_engine->Set3DGeneralParameteri(DISTANCE_MODEL, LINEAR_CLAMPED);
    const int banks = m_pack.GetBankCount();
    if (banks > PRIORITY_BANKS)
    {
        std::fprintf(stderr,
                     "Xml file define %d banks, but only %d are defined in configuration, change "
                     "ZELL_NUM_PRIORITY_BANK to match actual bank count\n",
                     banks, PRIORITY_BANKS);
    }
    for (int bank = 1; bank < banks && bank < PRIORITY_BANKS; ++bank)
    {
        int threshold = 0;
        int maxPlaybacks = 0;
        int behaviour = 0;
        if (m_pack.GetBankInfo(bank, threshold, maxPlaybacks, behaviour))
        {
            (void)m_engine->SetPriorityBank(bank, threshold, maxPlaybacks,
                                            static_cast<zell::PriorityBankBehavior>(behaviour));
        }
    }
    if (Device::IsHighPerformance())
    {
        const int count = m_pack.GetEventSize("preload_sfx");
        for (int i = 0; i < count; ++i)
        {
            int sound = -1;
            if (m_pack.GetEventSoundUid("preload_sfx", sound) && sound >= 0)
            {
                m_preloadedSounds.push_back(sound);
                LoadSound(sound);
            }
        }
    }
}

// ---- Loading ----

std::int32_t ZellSoundManager::SoundOfRow(std::int32_t row)
{
    const Structs::SoundAutoGen* record = Arrays::RowAt<Arrays::Sounds>(row);
    return record != nullptr ? record->Id : -1;
}

void ZellSoundManager::LoadSound(std::int32_t sound)
{
    if (sound < 0 || sound >= static_cast<std::int32_t>(m_dataHandles.size()) ||
        m_dataHandles[static_cast<std::size_t>(sound)] != nullptr)
    {
        return;
    }
    zell::ZellString fileName;
    int format = 0;
    int group = 0;
    int bank = 0;
    int flags = 0;
    auto* handle = new zell::DataHandle();
    m_dataHandles[static_cast<std::size_t>(sound)] = handle;
    if (!m_pack.GetDataSourceInfo(sound, fileName, format, group, bank, flags))
    {
        return;
    }
    const std::string path = m_resourcesPath + "sounds/" + fileName.c_str();
    *handle = zell::ZellUtils::LoadDataSourceFromFileEx(
        path.c_str(), format, static_cast<zell::ZellSourceLoadingFlags>(flags), group);
    if (handle->GetId() == -1)
    {
        ferrix::os::Printer::log("sound: cannot load", path.c_str(), ferrix::ELL_ERROR);
    }
}

int ZellSoundManager::BankOf(std::int32_t sound) const
{
    zell::ZellString fileName;
    int format = 0;
    int group = 0;
    int bank = 0;
    int flags = 0;
    return m_pack.GetDataSourceInfo(sound, fileName, format, group, bank, flags) ? bank : 0;
}

zell::DataHandle* ZellSoundManager::ReadyData(std::int32_t sound)
{
    if (m_engine != nullptr)
    {
        LoadSound(sound);
    }
    return LoadedData(sound);
}

zell::DataHandle* ZellSoundManager::LoadedData(std::int32_t sound)
{
    if (m_engine == nullptr || sound < 0 ||
        sound >= static_cast<std::int32_t>(m_dataHandles.size()))
    {
        return nullptr;
    }
    zell::DataHandle* data = m_dataHandles[static_cast<std::size_t>(sound)];
    return data != nullptr && m_engine->IsReady(*data) ? data : nullptr;
}

std::vector<zell::EmitterHandle> ZellSoundManager::EmittersOf(std::int32_t sound)
{
    std::vector<zell::EmitterHandle> emitters;
    zell::DataHandle* data = sound >= 0 && sound < static_cast<std::int32_t>(m_dataHandles.size())
                                 ? m_dataHandles[static_cast<std::size_t>(sound)]
                                 : nullptr;
    if (m_engine == nullptr || data == nullptr)
    {
        return emitters;
    }
    // Every voice, however many: grow until the engine fills less than the room given.
    for (std::size_t room = 16;; room *= 2)
    {
        emitters.assign(room, zell::EmitterHandle());
        const int count =
            m_engine->GetEmitterHandles(*data, emitters.data(), static_cast<int>(room));
        if (count < static_cast<int>(room))
        {
            emitters.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
            return emitters;
        }
    }
}

// ---- Playing ----

std::int32_t ZellSoundManager::Play(std::int32_t row, bool, std::int32_t fadeInMs,
                                    std::int32_t groupSelector, bool menuSound)
{
    (void)StartVoice(row, fadeInMs, groupSelector, menuSound);
    return 0;
}

zell::EmitterHandle ZellSoundManager::StartVoice(std::int32_t row, std::int32_t fadeInMs,
                                                 std::int32_t groupSelector, bool menuSound)
{
    if (row < 0 || (!menuSound && OnlineMenuMutes()))
    {
        return zell::EmitterHandle();
    }
    const std::int32_t sound = SoundOfRow(row);
    zell::DataHandle* data = ReadyData(sound);
    if (data == nullptr)
    {
        return zell::EmitterHandle();
    }
    int priority = 0;
    int group = 0;
    bool loop = false;
    int type3D = 0;
    zell::ZellString bus;
    m_engine->SetPriorityBankId(*data, BankOf(sound));
    if (!m_pack.GetEmitterInfo(sound, priority, group, loop, type3D, bus))
    {
        return zell::EmitterHandle();
    }
    zell::EmitterHandle emitter = m_engine->CreateEmitter(*data, priority, nullptr);
    m_engine->Set3DEmitterParameteri(emitter, PARAM_RELATIVE, 1);
    m_engine->SetDSPEmitterParameter(emitter, DSP_BUS, bus.data());
    if (groupSelector >= 1 && groupSelector <= 30)
    {
        m_engine->SetGroup(emitter, group);
    }
    m_engine->Play(emitter, loop, static_cast<float>(fadeInMs) / 1000.0f);
    return emitter;
}

std::int32_t ZellSoundManager::PlayMenu(std::int32_t row, bool flag, std::int32_t fadeInMs,
                                        std::int32_t groupSelector)
{
    return Play(row, flag, fadeInMs, groupSelector, true);
}

std::int32_t ZellSoundManager::Play3D(std::int32_t row,
                                      const ferrix::core::vector3d<float>& position, bool,
                                      std::int32_t, float minDistance, float maxDistance)
{
    const Level* level = App().GetCurrentLevel();
    const Structs::SoundAutoGen* record = Arrays::RowAt<Arrays::Sounds>(row);
    if (level == nullptr || level->m_loadStep < Level::LOAD_STEP_DONE || OnlineMenuMutes() ||
        record == nullptr)
    {
        return 0;
    }
    if (record->Type != TYPE_EVENT)
    {
        (void)PlaySoundPackSound(record->Id, BankOf(record->Id), position, minDistance,
                                 maxDistance);
        return 0;
    }
    int sound = -1;
    if (record->Id >= 0 && m_pack.GetEventSoundUid(record->Id, sound) && sound >= 0)
    {
        (void)PlaySoundPackSound(sound, BankOf(sound), position, -1.0f, -1.0f);
    }
    return 0;
}

std::int32_t ZellSoundManager::PlaySoundPackSound(std::int32_t sound, std::int32_t bank,
                                                  const ferrix::core::vector3d<float>& position,
                                                  float minDistance, float maxDistance)
{
    zell::DataHandle* data = ReadyData(sound);
    if (data == nullptr)
    {
        return 0;
    }
    m_engine->SetPriorityBankId(*data, bank);
    int priority = 0;
    int group = 0;
    bool loop = false;
    int type3D = 0;
    zell::ZellString bus;
    if (!m_pack.GetEmitterInfo(sound, priority, group, loop, type3D, bus))
    {
        return 0;
    }
    zell::EmitterHandle emitter = m_engine->CreateEmitter(*data, priority, nullptr);
    ferrix::core::vector3d<float> at = position;
    if (type3D != TYPE_3D_NONE)
    {
        const bool own = minDistance >= 0.0f && maxDistance >= 0.0f;
        m_engine->Set3DEmitterParameterf(
            emitter, PARAM_REFERENCE_DISTANCE,
            own ? minDistance : static_cast<float>(m_defaultMinDistance));
        m_engine->Set3DEmitterParameterf(
            emitter, PARAM_MAX_DISTANCE,
            own ? maxDistance : static_cast<float>(m_defaultMaxDistance));
    }
    else
    {
        m_engine->Set3DEmitterParameteri(emitter, PARAM_RELATIVE, 1);
    }
    m_engine->Set3DEmitterParameterf(emitter, PARAM_ROLL_OFF, m_defaultRollOff);
    if (type3D == TYPE_3D_RELATIVE)
    {
        // Expressed in the listener's frame: side, up and forward.
        m_engine->Set3DEmitterParameteri(emitter, PARAM_RELATIVE, 1);
        float p[3];
        float o[6];
        m_engine->Get3DListenerPosition(p[0], p[1], p[2]);
        m_engine->Get3DListenerOrientation(o[0], o[1], o[2], o[3], o[4], o[5]);
        ferrix::core::vector3d<float> forward(o[0], o[1], o[2]);
        const ferrix::core::vector3d<float> up(o[3], o[4], o[5]);
        const auto normalised = [](ferrix::core::vector3d<float> v)
        { return v.getLengthSQ() > 0.0f ? v.normalize() : v; };
        forward = normalised(forward);
        const ferrix::core::vector3d<float> side = normalised(forward.crossProduct(up));
        const ferrix::core::vector3d<float> upright = normalised(side.crossProduct(forward));
        const ferrix::core::vector3d<float> d =
            position - ferrix::core::vector3d<float>(p[0], p[1], p[2]);
        at = ferrix::core::vector3d<float>(side.dotProduct(d), upright.dotProduct(d),
                                           forward.dotProduct(d));
    }
    if (type3D != TYPE_3D_NONE)
    {
        m_engine->Set3DEmitterPosition(emitter, at.x, at.y, at.z);
    }
    m_engine->SetDSPEmitterParameter(emitter, DSP_BUS, bus.data());
    VaryPitchedGroupGain(group);
    m_engine->SetGroup(emitter, group);
    m_engine->Play(emitter, loop, GAIN_FADE_SEC);
    return 0;
}

void ZellSoundManager::VaryPitchedGroupGain(int group)
{
    if (m_pitchedGroups[0] == -2)
    {
        m_pitchedGroups[0] = m_pack.GetGroupUid("sfx_3D_pitched");
        m_pitchedGroups[1] = m_pack.GetGroupUid("sfx_3D_pitched_relative");
    }
    if (group < 0 || (group != m_pitchedGroups[0] && group != m_pitchedGroups[1]))
    {
        return;
    }
    const double volume = App().GetSavedOption("VolumeFX");
    const auto draw = static_cast<unsigned>(std::rand());
    const auto gain = static_cast<float>(volume * (0.96 + (draw % 123U) * 0.001));
    m_engine->SetGroupGain(MaskOfType(group), gain / 100.0f, GAIN_FADE_SEC);
}

// ---- Stopping ----

void ZellSoundManager::StopVoices(std::int32_t sound, std::int32_t fadeOutMs,
                                  const ferrix::core::vector3d<float>* point, float distance)
{
    // A sound that never played has no voices, and stopping it loads nothing.
    if (LoadedData(sound) == nullptr)
    {
        return;
    }
    for (zell::EmitterHandle& emitter : EmittersOf(sound))
    {
        if (point != nullptr)
        {
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            m_engine->Get3DEmitterPosition(emitter, x, y, z);
            if (point->getDistanceFromSQ({x, y, z}) <= distance * distance)
            {
                continue;
            }
        }
        m_engine->Stop(emitter, static_cast<float>(fadeOutMs) / 1000.0f);
    }
}

void ZellSoundManager::Stop(std::int32_t row, std::int32_t fadeOutMs)
{
    StopVoices(SoundOfRow(row), fadeOutMs, nullptr, 0.0f);
}

void ZellSoundManager::Stop3D(std::int32_t row, std::int32_t fadeOutMs,
                              const ferrix::core::vector3d<float>& point, float distance)
{
    StopVoices(SoundOfRow(row), fadeOutMs, &point, distance);
}

void ZellSoundManager::StopAllSounds(std::int32_t fadeOutMs)
{
    if (m_engine != nullptr)
    {
        m_engine->StopAllEmitters(ALL_GROUPS, static_cast<float>(fadeOutMs) / 1000.0f);
    }
}

void ZellSoundManager::PauseAllSounds()
{
    if (m_engine != nullptr)
    {
        m_engine->PauseAllEmitters(ALL_GROUPS, PAUSE_ALL_FADE_SEC);
    }
}

void ZellSoundManager::ResumeAllSounds()
{
    ++m_resumeAllCount;
    if (m_engine != nullptr)
    {
        m_engine->ResumeAllEmitters(ALL_GROUPS, PAUSE_ALL_FADE_SEC);
    }
}
