// The random level of a level-list row: its file is the rule file, and the generated level XML
// is read by the loading steps as if it were the level's own file.
#include "Game/Level/Level.h"
#include "Game/random/rndApp.h"
#include "Utils/StreamBuffer.h"

bool Level::GenerateRandomLevel(StreamBuffer& out, unsigned int seed)
{
    rnd::RandomGenerator generator(m_fileOpener);
    // A rule file that cannot be read leaves no first block: Generate then fails.
    (void)generator.LoadRuleFile(m_name.c_str());
    const bool generated = generator.Generate(seed);
    generator.SaveModularLevelToStream(out);
    return generated;
}
