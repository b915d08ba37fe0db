#pragma once

#include "ferrix/collada/CAnimationSet.h"

namespace ferrix::collada
{

/// An animation set whose animations are added, replaced and removed while animator sets play
/// it: it compiles only when marked, takes defaults a library lacks from a default library,
/// and appends or overwrites one animation's binding row without compiling, so that animator
/// sets built over it keep their targets. Its channels hold the files that brought them.
/// Counted; main thread only.
class CDynamicAnimationSet : public CAnimationSet
{
public:
    /// Replaces the default library (a file supplying defaults); marks for compiling.
    void setDefaultAnimationLibrary(const CColladaDatabase& database);
    using CAnimationSet::addAnimationLibrary;
    /// Appends database; marks for compiling.
    int addAnimationLibrary(const CColladaDatabase& database) override;
    /// Removes the first library on database's file with its binding row and range, so that
    /// no row outlives its library; marks for compiling. Nothing when none matches.
    void remAnimationLibrary(const CColladaDatabase& database);
    /// The same for library index.
    void remAnimationLibrary(int index) override;
    /// Removes the first channel with animation's target name, a type compatible with its
    /// channel's and the same sub-type byte, with its entry in every binding row; its index, or
    /// -1 when none matches. Animator sets over the set must be initialised again.
    int remAnimation(int library, const SAnimation* animation) override;
    /// Rebuilds channels, rows and ranges when marked; otherwise nothing.
    void compile() override;
    bool needsCompile() const { return m_needsCompile; }
    /// Empties the channels and the binding table; marks for compiling.
    void clearTracks();
    /// Appends database with its range and one binding row over the current channels.
    void addAnimationLibraryBindings(const CColladaDatabase& database);
    /// Puts database in the place of animation index and refills its row; nothing for an
    /// index outside the set.
    void overwriteAnimationLibraryBindings(const CColladaDatabase& database, core::u32 index);

protected:
    ~CDynamicAnimationSet() override = default;
    /// The base's row, with the default library's values where the library gives none.
    void fillRow(std::size_t a) override;

private:
    CColladaDatabase m_defaultLibrary{static_cast<CResFile*>(nullptr)};
    bool m_needsCompile = true;
};

}  // namespace ferrix::collada
