#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Folio;
class SWFAnim;

/// Pools ("banks") of SWFAnim wrappers, one per clip name of a menu movie: the movie's own
/// clip, then hidden copies cloned beside it as more are needed. Hands wrappers out and takes
/// them back; owns the wrappers (the clips belong to the movie). The one instance is
/// Singleton<SWFAnimManager>::s_inst. Main thread.
class SWFAnimManager
{
public:
    SWFAnimManager() = default;
    virtual ~SWFAnimManager();
    SWFAnimManager(const SWFAnimManager&) = delete;
    SWFAnimManager& operator=(const SWFAnimManager&) = delete;

    /// Grows the bank of the clip called name (found under movie's "_root") to count
    /// wrappers; the first wrapper this call made, or null (none made, count below 1, or no
    /// such clip). Not owned.
    SWFAnim* ExtendBank(const char* name, Folio* movie, int count);
    /// A free wrapper of name's bank, growing the bank by grow when none is free; null when
    /// none can be had. The caller gives it back with DropAnim.
    SWFAnim* GrabAnim(const char* name, Folio* movie, int grow);
    /// The same in the HUD movie, growing by one.
    SWFAnim* GrabAnim(const char* name);
    /// Hides anim's clip and puts it back in its bank (null: nothing).
    void DropAnim(SWFAnim* anim);
    /// Deletes every wrapper and bank; the clones stay in their movie.
    void FlushAll();

    using Bank = std::vector<std::unique_ptr<SWFAnim>>;
    /// The wrappers of name's bank in the order they were made; null without a bank.
    const Bank* FindBank(const char* name) const;

private:
    /// name's bank; null without one. A bank whose movie went away (its clips read null) is
    /// retired first, so that it is made again from the movie loaded now.
    Bank* LiveBank(const std::string& name);

    std::unordered_map<std::string, Bank> m_banks;
    /// Wrappers of retired banks: their holders may still drop them, so they live until
    /// FlushAll.
    Bank m_retired;
};
