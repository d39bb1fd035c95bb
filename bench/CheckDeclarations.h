#pragma once

// The declarations of the whole-check benchmarks, one per shape of data:
//   typical          a small business (25 fields of the main form)
//   participants     a partnership with 500 participants (SE and ER fields, no rows)
//   rows             the same with the main form's asset list in rows 1 to 99 and
//                    the land of every participant's AVSE in rows 1 to 5
//   row1, row99      one asset field of the main form in row 1 (or row 99) and
//                    500 participants with one field each
//   rows-1mb, rows-10mb, rows-50mb  the rows shape with as many participants as
//                    bring it to about 1, 10 and 50 MB
// Every shape is checked clean up to the findings its data give; the values
// are valid. Beside them, for the memory of many findings (not a shape of the
// whole-check benchmarks):
//   unknown-fields   the header and 100,000 fields the data type does not
//                    know (9000000 to 9099999), one finding each: 4.9 MB

#include <cstddef>
#include <string>
#include <string_view>

namespace check_bench {

inline std::string feld(const std::string& nr, const std::string& wert, int row = 1) {
    return "<Feld nr=\"" + nr + "\" index=\"" + std::to_string(row) + "\" lfdNr=\"1\" wert=\"" + wert + "\"/>\n";
}

inline std::string head() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Kavrel xmlns="http://www.ravo.invalid/kavrelxml/schema/v11">
<TransferHeader version="11"><Verfahren>KavrelErklaerung</Verfahren><DatenArt>EUER</DatenArt><Vorgang>send-NoSig</Vorgang></TransferHeader>
<DatenTeil><Nutzdatenblock>
<NutzdatenHeader version="11"><NutzdatenTicket>BENCH-1</NutzdatenTicket><Empfaenger id="F">9198</Empfaenger>
<Hersteller><ProduktName>Bench</ProduktName><ProduktVersion>1.0</ProduktVersion></Hersteller></NutzdatenHeader>
<Nutzdaten><Jahressteuererklaerung version="2">
<Vorsatz unterfallart="77" ordNrArt="S" vorgang="01"><StNr>9198012345675</StNr><Zeitraum>2016</Zeitraum>
<Erstelldatum>20170315</Erstelldatum><Erstellzeit>093000</Erstellzeit><AbsName>Jonas Kramer</AbsName>
<AbsStr>Marktplatz 4</AbsStr><AbsPlz>91522</AbsPlz><AbsOrt>Ansbach</AbsOrt><Copyright>(C) Bench</Copyright>
<Rueckuebermittlung bescheid="nein"/></Vorsatz>
)";
}

inline std::string tail() { return "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavrel>\n"; }

// The main form of the typical declaration; withParticipants sets the legal form of a partnership.
inline std::string mainForm(bool withParticipants) {
    const char* const main[][2] = {
        {"6000016", "Kramer"},
        {"6000011", "Jonas"},
        {"6000017", "Einzelhandel mit Schreibwaren"},
        {"6000022", "Marktplatz"},
        {"6000023", "4"},
        {"6000024", "91522"},
        {"6000025", "Ansbach"},
        {"6000026", "9198012345675"},
        {"6000602", withParticipants ? "27" : "12"},
        {"6000603", "2"},
        {"6000604", "1"},
        {"6000019", "2"},
        {"6000401", "48600,00"},
        {"6000601", "9234,00"},
        {"6001201", "57834,00"},
        {"6001401", "21450,00"},
        {"6002201", "6000,00"},
        {"6002701", "4075,50"},
        {"6003702", "5158,50"},
        {"6005301", "36684,00"},
        {"6005501", "57834,00"},
        {"6005601", "36684,00"},
        {"6006401", "21150,00"},
        {"6006801", "21150,00"},
        {"6008503", "21150,00"},
    };
    std::string xml;
    for (const auto& f : main) xml += feld(f[0], f[1]);
    return xml;
}

// The main form's asset list of land: rows 1 .. rows with their sums.
inline std::string assetList(int rows) {
    std::string xml;
    for (int r = 1; r <= rows; ++r) {
        xml += feld("6007011", "Grundstück " + std::to_string(r), r);
        xml += feld("6007014", "1000,00", r);
        xml += feld("6007022", "1000,00", r);
    }
    const std::string sum = std::to_string(rows * 1000) + ",00";
    return xml + feld("6007015", sum) + feld("6007023", sum);
}

// The SE and ER fields of participant n.
inline std::string participantFields(const std::string& n) {
    const std::string fields[][2] = {
        {"6300001", "Beteiligte " + n},
        {"6300002", "9198015678918"},
        {"6300003", "9198"},
        {"6300005", "2"},
        {"6300601", "6000,00"},
        {"6301201", "6000,00"},
        {"6302201", "1200,00"},
        {"6305301", "1200,00"},
        {"6305501", "6000,00"},
        {"6305601", "1200,00"},
        {"6306401", "4800,00"},
        {"6306801", "4800,00"},
        {"6308503", "4800,00"},
        {"6600001", "Beteiligte " + n},
        {"6600002", "9198015678918"},
        {"6600003", "9198"},
        {"6607051", "Mehrwert Lagerhalle"},
        {"6607052", "9000,00"},
        {"6607053", "8400,00"},
        {"6607054", "-600,00"},
    };
    std::string xml;
    for (const auto& f : fields) xml += feld(f[0], f[1]);
    return xml;
}

// Participant n's AVSE: its entries and the land of its asset schedule in
// rows 1 .. rows (description, opening and closing value), with the sums.
inline std::string participantAssets(const std::string& n, int rows) {
    std::string xml = feld("6500001", "Beteiligte " + n) + feld("6500003", "9198");
    for (int r = 1; r <= rows; ++r) {
        xml += feld("6507011", "Grundstück " + std::to_string(r), r);
        xml += feld("6507014", "500,00", r) + feld("6507022", "500,00", r);
    }
    const std::string sum = std::to_string(rows * 500) + ",00";
    return xml + feld("6507015", sum) + feld("6507023", sum);
}

inline std::string usb(int n, const std::string& fields) {
    return "<Usb nr=\"" + std::to_string(n) + "\">\n" + fields + "</Usb>\n";
}

inline std::string partnership(int participants) {
    std::string xml = head() + mainForm(true);
    for (int n = 1; n <= participants; ++n) xml += usb(n, participantFields(std::to_string(n)));
    return xml + tail();
}

inline std::string partnershipWithRows(int participants) {
    std::string xml = head() + mainForm(true) + assetList(99);
    for (int n = 1; n <= participants; ++n) {
        xml += usb(n, participantFields(std::to_string(n)) + participantAssets(std::to_string(n), 5));
    }
    return xml + tail();
}

// The participants of the rows shape that bring it to about the size.
inline int participantsForSize(std::size_t bytes) {
    const std::size_t fixed = partnershipWithRows(0).size();
    const std::size_t each = partnershipWithRows(1).size() - fixed;
    return bytes <= fixed ? 1 : static_cast<int>((bytes - fixed) / each);
}

// One asset field of the main form in the row, and 500 participants with one field each.
inline std::string oneRowField(int row) {
    std::string xml = head() + mainForm(true) + feld("6007011", "Grundstück", row);
    for (int n = 1; n <= 500; ++n) xml += usb(n, feld("6300001", "Beteiligte " + std::to_string(n)));
    return xml + tail();
}

// The header and count fields the data type does not know, numbered from
// first (one line of 49 bytes each), each of which the formal check reports;
// the rules add a few findings of the missing main form.
inline std::string unknownFields(int count, int first = 9000000) {
    std::string xml = head();
    xml.reserve(xml.size() + 49 * static_cast<std::size_t>(count) + 100);
    for (int i = 0; i < count; ++i) xml += feld(std::to_string(first + i), "1");
    return xml + tail();
}

// The shapes by name, in the order of the benchmarks; an empty text for an unknown name.
inline constexpr std::string_view kShapes[] = {"typical", "participants", "rows",      "row1",
                                               "row99",   "rows-1mb",     "rows-10mb", "rows-50mb"};

inline std::string declarationOf(std::string_view shape) {
    if (shape == "typical") return head() + mainForm(false) + tail();
    if (shape == "participants") return partnership(500);
    if (shape == "rows") return partnershipWithRows(500);
    if (shape == "row1") return oneRowField(1);
    if (shape == "row99") return oneRowField(99);
    if (shape == "rows-1mb") return partnershipWithRows(participantsForSize(1'000'000));
    if (shape == "rows-10mb") return partnershipWithRows(participantsForSize(10'000'000));
    if (shape == "rows-50mb") return partnershipWithRows(participantsForSize(50'000'000));
    if (shape == "unknown-fields") return unknownFields(100'000);
    return std::string();
}

}  // namespace check_bench
