#pragma once

// The stand-in host's print engine: it reads a print template, creates the
// classes the template names (the engine's own first, then those the module
// registered), runs the fixation, walks the running data over the print data
// of one block calling the iterator attendants, chooses conditional layouts
// and renders the result as a PDF with libharu.
//
// Rendering rules the template relies on:
// - Units are millimetres from the top left corner of an A4 page; font sizes
//   are points. Every form (`vordruck`) starts on a new page.
// - Running content flows in the area of the first `HaruLaufdatenbereich`
//   found in the layouts of the page-fixed outputs (randOben, randUnten,
//   randLinks, randRechts; duplexVerschiebung widens the left margin of odd
//   pages); without one the margins are 20/20/15/15. Page-fixed outputs are
//   placed for odd pages: on even pages they move left by the duplex shift,
//   as the running content does.
// - A `HaruDruckZeile` is one row of the flow: its children are placed
//   relative to the row (xpos, ypos), its height is that of its tallest
//   child, platzDavor/platzDanach add space before and after it (dropped at
//   the top of a page), zusammenMit="ja" keeps it on a page with the row that
//   follows. A row that does not fit moves to the next page; a row taller
//   than the whole area is split between its lines. The last row of a
//   `block` that would stand alone at the top of a page takes the block's
//   row before it along. druckAbsolut="ja" or
//   istStatischeAusgabe="ja" place it at its own position on the current page
//   instead.
// - `HaruDruckText` prints the variable that `inhalt` names (or, when `inhalt`
//   holds "${...}", that text); textumbruch="ja" wraps it within `breite`;
//   fett, unterstrichen, farbe ("#rrggbb" or "r,g,b"), rahmen="ja", rand,
//   ausrichtung ("links", "rechts", "mitte"), hoehe (least height). An
//   undefined or empty content prints nothing but still takes its place,
//   unless ignoriereKeinInhalt="ja", which drops the element.
// - Variable references "${name}" are resolved when the element is laid out,
//   through the lookup chain of the current element (FormatState.h), again
//   inside the values they yield (up to 16 levels); an unknown name gives the
//   empty text. "\${name}" is kept until page output and then resolved with
//   "haru.seitennummer" and "haru.seitengesamt" of the page, so "Seite n von
//   m" holds the final page count.
// - Page-fixed outputs (`ausgabe`) are drawn on every page, in their order
//   beneath the running content, limited by their `druckbereich` variable and
//   by the druckbereich attribute of their elements ("1", "2-", "1-3",
//   "letzte", comma-separated).
// - Text is drawn with an embedded TrueType font in the Windows-1252 code
//   page; characters outside it print as "?".

#include <cstdint>
#include <string>
#include <vector>

#include "ravo/print2/ObjectFactory.h"

namespace ravo::plugin2::iface {
class IPrintDaten;
}

namespace ravo::print2 {

struct PrintEngineSettings {
    // TrueType fonts (defaults: the paths the build found).
    std::string fontRegular;
    std::string fontBold;
    // The client kind whose `konfiguration` is used ("klienten").
    std::string clientKind = "swhersteller";
    // "ravo.betriebsmodus": 1 server, 2 client.
    int operatingMode = 2;
    std::string engineVersion = "1, 0, 0, 0";
    // The print mode when the print data give no print settings (1 preview, 2 live).
    int printModeWithoutSettings = 2;
    bool compress = true;

    static PrintEngineSettings defaults();
};

class PrintEngine {
public:
    explicit PrintEngine(PrintEngineSettings settings = PrintEngineSettings::defaults());

    // The PDF of one block. `moduleFactory` holds the module's classes (may be
    // null); `printDaten` the block's data (may be null: an empty document of
    // the page-fixed outputs). Throws PrintException for a template it cannot
    // interpret; exceptions of the module's classes pass unchanged.
    [[nodiscard]] std::string render(const std::string& pageDescription, plugin2::iface::IPrintDaten* printDaten,
                                     const ObjectFactory* moduleFactory);

    // Of the last render: pages, and the layout choices made in order
    // ("<layout id>: <alternative number> <condition class>").
    [[nodiscard]] int pageCount() const { return pages_; }
    [[nodiscard]] const std::vector<std::string>& layoutChoices() const;

    // The layout choices as the engine records them: each text once, and the choices made as places in
    // the texts (a document makes a choice at every field).
    struct ChoiceLog {
        std::vector<std::string> texts;
        std::vector<std::uint32_t> made;
    };

private:
    PrintEngineSettings settings_;
    int pages_ = 0;
    ChoiceLog choiceLog_;
    mutable std::vector<std::string> choices_;  // listed from choiceLog_ when first asked for
    mutable bool choicesListed_ = false;
};

}  // namespace ravo::print2
