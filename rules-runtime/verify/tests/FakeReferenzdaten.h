/*
 * Answers the reference-data interface from public maps and sets that a test fills directly.
 * Layout and Method are plain value versions of the two record interfaces, stored by Bundesland
 * number. A lookup copies the matching entry into a private buffer and returns that buffer, so a
 * later change to the map does not touch a record already handed out. An unknown number yields an
 * empty record; null comes only from nullRecords.
 */
#pragma once

// A small, settable stand-in for the host's tax-office reference data, for the
// verifier tests. Like the real one it hands out its records and lists from
// members that the next call of the same operation refills, and it counts the
// calls of each operation.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules-runtime/values/DefdatenInterfaces.h"

namespace verify_test {

using kavrelrules_54_0::IDefdatenSteuernummer;
using kavrelrules_54_0::IFormatierung;
using kavrelrules_54_0::IPruefziffernverfahrenDefinition;
using kavrelrules_54_0::TextPaarListe;

// Holds the digit counts of the parts of a tax number and the texts that stand between them.
struct Layout : IFormatierung {
    int bezirk = 0;
    int finanzamt = 0;
    int dritte = 0;
    int unterscheidung = 0;
    std::string vorFinanzamt, nachFinanzamt, nachBezirk, nachUnterscheidung;

    Layout() = default;
    // The tax office count comes first, then the district, unlike the order of the members. dritte
    // is no parameter and stays 0 unless a test sets it.
    Layout(int fa, int bz, int u, std::string t1, std::string t2, std::string t3, std::string t4)
        : bezirk(bz),
          finanzamt(fa),
          unterscheidung(u),
          vorFinanzamt(std::move(t1)),
          nachFinanzamt(std::move(t2)),
          nachBezirk(std::move(t3)),
          nachUnterscheidung(std::move(t4)) {}
    Layout(const Layout&) = default;
    // The lookups assign to their buffer on each call, so the records must be copy-assignable.
    Layout& operator=(const Layout&) = default;

    int getStellenBezirk() const override { return bezirk; }
    int getStellenFinanzamt() const override { return finanzamt; }
    int getDritteStellenzahl() const override { return dritte; }
    int getStellenUnterscheidungsnummer() const override { return unterscheidung; }
    const std::string& getTextVorFinanzamt() const override { return vorFinanzamt; }
    const std::string& getTextNachFinanzamt() const override { return nachFinanzamt; }
    const std::string& getTextNachBezirk() const override { return nachBezirk; }
    const std::string& getTextNachUnterscheidungsnummer() const override { return nachUnterscheidung; }
};

// The summands may be left out on construction and are then an empty list.
struct Method : IPruefziffernverfahrenDefinition {
    std::string name;
    std::vector<std::int32_t> faktoren, summanden;

    Method() = default;
    Method(std::string n, std::vector<std::int32_t> f, std::vector<std::int32_t> s = {})
        : name(std::move(n)), faktoren(std::move(f)), summanden(std::move(s)) {}
    Method(const Method&) = default;
    Method& operator=(const Method&) = default;

    const std::string& getBezeichnung() const override { return name; }
    const std::vector<std::int32_t>& getFaktoren() const override { return faktoren; }
    const std::vector<std::int32_t>& getSummanden() const override { return summanden; }
};

// The layout of Bundeslandnummer 91 and 92: 181/815/08155.
inline Layout beispielLayout() { return Layout(3, 3, 4, "", "/", "/", ""); }
// Twelve factors and no summands.
inline Method elferVerfahren() { return Method("11er-Verfahren", {0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2}); }

class FakeReferenzdaten : public IDefdatenSteuernummer {
public:
    // This map and the two below are keyed by Bundesland number.
    std::map<int, Layout> layouts;
    std::map<int, Method> methods;
    std::map<int, std::vector<std::string>> negativmuster;
    std::set<int> finanzaemter;
    std::set<std::string> laenderkuerzel;
    // Separate from finanzaemter: an office can be known without being admitted. beispiel() leaves
    // this set empty, so there isFinanzamtsnummerZugelassen answers false until a test adds
    // numbers.
    std::set<int> zugelassen;
    // Records the last arguments of getPruefziffernverfahren.
    mutable int lastMethodBundesland = 0, lastMethodFinanzamt = 0, lastMethodBezirk = 0;
    // Mutable because the interface methods that update it and the fields above are const.
    mutable int zugelassenCalls = 0;
    // When set, getFormatierung and getPruefziffernverfahren answer null.
    bool nullRecords = false;

    // Knows 91 and 92 with the sample layout and method, and tax office 9181.
    static FakeReferenzdaten beispiel() {
        FakeReferenzdaten f;
        f.layouts = {{91, beispielLayout()}, {92, beispielLayout()}};
        f.methods = {{91, elferVerfahren()}, {92, elferVerfahren()}};
        f.finanzaemter = {9181};
        // The codes of all sixteen German Länder.
        f.laenderkuerzel = {"BB", "BE", "BW", "BY", "HB", "HE", "HH", "MV",
                            "NI", "NW", "RP", "SH", "SL", "SN", "ST", "TH"};
        return f;
    }

    const IFormatierung* getFormatierung(int bundeslandnummer) const override {
        // Returns before the buffer is touched, so a record handed out earlier keeps its content.
        if (nullRecords) return nullptr;
        const auto it = layouts.find(bundeslandnummer);
        // A number without an entry gives a default Layout, with zero counts and empty texts, not
        // null.
        layout_ = it == layouts.end() ? Layout() : it->second;
        return &layout_;
    }
    bool isFinanzamtsnummerGueltig(int finanzamtsnummer) const override {
        return finanzaemter.count(finanzamtsnummer) != 0;
    }
    const IPruefziffernverfahrenDefinition* getPruefziffernverfahren(int bundeslandnummer, int finanzamtsnummer,
                                                                     int bezirk) const override {
        // Recorded before the null test, so a test can check the arguments even when the answer is
        // null.
        lastMethodBundesland = bundeslandnummer;
        lastMethodFinanzamt = finanzamtsnummer;
        lastMethodBezirk = bezirk;
        if (nullRecords) return nullptr;
        // Only the Bundesland number selects the method; office and district are merely recorded.
        const auto it = methods.find(bundeslandnummer);
        method_ = it == methods.end() ? Method() : it->second;
        return &method_;
    }
    std::string& getLaenderkuerzel(const std::string&, std::string& result) const override {
        // Whatever the number, the caller's string comes back empty.
        result.clear();
        return result;
    }
    const TextPaarListe& getNegativmuster(int bundeslandnummer) const override {
        liste_.clear();
        const auto it = negativmuster.find(bundeslandnummer);
        if (it != negativmuster.end()) {
            // Each pattern becomes the first text of a pair whose second text is empty.
            for (const auto& p : it->second) liste_.emplace_back(p, "");
        }
        return liste_;
    }
    bool isLaenderkuerzelGueltig(const std::string& code) const override { return laenderkuerzel.count(code) != 0; }
    bool isFinanzamtsnummerZugelassen(int finanzamtsnummer) const override {
        ++zugelassenCalls;
        return zugelassen.count(finanzamtsnummer) != 0;
    }

private:
    // The returned pointers and references lead into these members, so they must not outlive the
    // fake. They are mutable because the lookups are const.
    mutable Layout layout_;
    mutable Method method_;
    mutable TextPaarListe liste_;
};

}  // namespace verify_test
