#pragma once

// Names the print engine gives to the print classes: the field variables that
// the iterator attendant writes and the template prints, the last-Sachbereich
// key, the print-mode variable, the property names of data items, and the
// splitting of lists in configuration texts.

#include <string>
#include <vector>

namespace ravo::print2 {

const std::string& getPrintOutput_VAR_FIELD_SB();              // "feld.sb"
const std::string& getPrintOutput_VAR_FIELD_SBKEY();           // "feld.sbkey"
const std::string& getPrintOutput_VAR_FIELD_KZ();              // "feld.kz"
const std::string& getPrintOutput_VAR_FIELD_KZVALUE();         // "feld.kzwert"
const std::string& getPrintOutput_VAR_FIELD_VALUE();           // "feld.wert"
const std::string& getPrintOutput_VAR_FIELD_DUSOMARKIERUNG();  // "feld.dusomarkierung"
// The global text variable with the Sachbereich of the field printed last.
const std::string& getContext_KEY_LETZTER_SB();  // "context.letzterSachbereich"
// The global int variable of the print mode: 1 preview, 2 live print.
const std::string& getRAVOPRINT2_CONTEXT_PRINT_MODE();  // "ravoprint2.context.printmode"

// Property names of a data item, with the kind of each value.
struct DataItemSetRaVoData2 {
    static const std::string& getPropertyFeldkennung();         // text: the field's path
    static const std::string& getPropertyKennzahl();            // text
    static const std::string& getPropertyKennzahl_ignoriert();  // text "ja"/"nein": a Kennzahl the field does not print
    static const std::string& getPropertyLfdnr_vordruck();      // int: the first index
    static const std::string& getPropertyMzi();                 // int: the row, 0 outside multi-row groups
    static const std::string& getPropertySachbereich();         // text
    static const std::string& getPropertySonderdruck();         // text
    static const std::string& getPropertyUntersachbereich();    // int: the sub-area instance, -2 for none
    static const std::string& getPropertyWert();                // text
    static const std::string& getPropertyWertlaenge();          // unsigned: characters of the value
    static const std::string& getPropertyFormat();              // text: the format name
    static const std::string& getPropertyAnzahlnachkommastellen();  // int
    static const std::string& getPropertyIndex();                   // prefix "index."; "index.1" ... int
    static const std::string& getPropertyFeldformat();              // text: the format text
    static const std::string& getPropertyReferenzId();              // text: the block's path of the value
};

// Splits a list at any of the separator characters; the parts are trimmed of
// blanks and tabs, and empty parts are dropped ("a, b,,c" -> a, b, c).
std::vector<std::string> PrintUtil_splitStringX(const std::string& text, const std::string& separators = ",");

}  // namespace ravo::print2
