// Laying out a 4 KB HTML text: paragraphs, font colours and sizes, bold and underlined runs
// wrapping in a menu-wide field, with the glyph tables of a writer-made font.
#include "quire/edit_text_character.h"

#include "QuireTestPaths.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "support/QuireTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

/// About 4 KB of menu HTML: paragraphs of styled sentences.
std::string MenuHtml()
{
    std::string html;
    for (int i = 0; html.size() < 4096; ++i)
    {
        html += "<p><font color=\"#FFCC00\" size=\"+2\">Chapter " + std::to_string(i) +
                "</font> The <b>knight</b> crosses the <u>northern bridge</u> and "
                "<font size=\"10\">finds 25 coins</font>, a sword and a shield.</p>";
    }
    return html;
}

void BM_LayoutOf4KbHtml(benchmark::State& state)
{
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/text_movie.swf"))
                    .release());
    const quire::smart_ptr<quire::edit_text_character_def> def(
        new quire::edit_text_character_def(owner.get(), 600.0f, 400.0f));
    def->m_font = movie->get_font(1);
    def->m_multiline = true;
    const quire::smart_ptr<quire::edit_text_character> field(
        static_cast<quire::edit_text_character*>(def->create_character_instance(nullptr, 0)));
    const quire::qu_string html(MenuHtml().c_str());
    field->set_text(html, true);
    for (auto _ : state)
    {
        field->format_text(true);
        benchmark::DoNotOptimize(field->get_glyph_records().data());
    }
    state.counters["records"] = static_cast<double>(field->get_glyph_records().size());
    state.SetBytesProcessed(state.iterations() * html.size());
}
BENCHMARK(BM_LayoutOf4KbHtml)->Unit(benchmark::kMicrosecond);

}  // namespace
