#pragma once

// The host's status codes as the module uses them, and their names.

#include <cstdint>
#include <ostream>

namespace ravo::util {

// A status code from the host library's code space.
using HostStatusCode = std::uint32_t;

namespace status {
constexpr HostStatusCode RAVO_OK = 0;
constexpr HostStatusCode RAVO_GLOBAL_UNKNOWN = 610001001;
constexpr HostStatusCode RAVO_GLOBAL_PRUEF_FEHLER = 610001002;
constexpr HostStatusCode RAVO_GLOBAL_HINWEISE = 610001003;
constexpr HostStatusCode RAVO_GLOBAL_KEINE_DATEN_VORHANDEN = 610001008;
constexpr HostStatusCode RAVO_GLOBAL_DATEI_NICHT_GEFUNDEN = 610001014;
constexpr HostStatusCode RAVO_GLOBAL_ILLEGAL_STATE = 610001017;
constexpr HostStatusCode RAVO_GLOBAL_ECHTFALL_NICHT_ERLAUBT = 610001019;
constexpr HostStatusCode RAVO_GLOBAL_INTERNER_FEHLER = 610001032;
constexpr HostStatusCode RAVO_GLOBAL_BUFANR_UNBEKANNT = 610001038;
constexpr HostStatusCode RAVO_GLOBAL_OEFFENTLICHER_SCHLUESSEL_UNGUELTIG = 610001048;
constexpr HostStatusCode RAVO_GLOBAL_DATEIZUGRIFF_VERWEIGERT = 610001053;
constexpr HostStatusCode RAVO_GLOBAL_EWAZ_LANDESKUERZEL_UNBEKANNT = 610001528;
constexpr HostStatusCode RAVO_GLOBAL_EINSTELLUNG_WERT_UNGUELTIG = 610001861;
constexpr HostStatusCode RAVO_GLOBAL_NUTZDATENTICKETS_NICHT_EINDEUTIG = 610001865;
constexpr HostStatusCode RAVO_GLOBAL_NUTZDATENHEADER_EMPFAENGER_NICHT_KORREKT = 610001869;
constexpr HostStatusCode RAVO_IO_FEHLER = 610301001;
constexpr HostStatusCode RAVO_IO_PARSE_FEHLER = 610301006;
constexpr HostStatusCode RAVO_IO_READER_UNERWARTETE_ELEMENTE = 610301106;
constexpr HostStatusCode RAVO_IO_READER_FORMALE_FEHLER = 610301107;
constexpr HostStatusCode RAVO_IO_READER_MEHRFACHE_NUTZDATEN_ELEMENTE = 610301109;
constexpr HostStatusCode RAVO_IO_READER_MEHRFACHE_NUTZDATENBLOCK_ELEMENTE = 610301110;
constexpr HostStatusCode RAVO_IO_READER_ZU_VIELE_NUTZDATENBLOCK_ELEMENTE = 610301115;
constexpr HostStatusCode RAVO_PRINT_UNGUELTIGER_DATEI_PFAD = 610501004;
}  // namespace status

// The host's symbolic name of a code, or "UNKNOWN_ERROR_CODE". The text lives
// as long as the module; the lookup never fails and allocates nothing.
const char* errorCodeName(std::int32_t code) noexcept;

// Writes errorCodeName(code) into the stream.
void writeErrorCodeName(std::ostream& out, std::int32_t code);

// Number of names in the table (the default text not counted).
std::size_t errorCodeNameCount() noexcept;

}  // namespace ravo::util
