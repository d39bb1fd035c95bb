#pragma once

// The vocabulary of metadata keys: the key texts under which the data type,
// its containers and its fields publish their values, as named constants, and
// the key lists (in their fixed order) from which the entities build their
// key sets.
//
// Every constant is a function-local static built on first use (thread-safe,
// independent of the order of static initialisation). The key lists are
// constant arrays of null-terminated texts ended by a null pointer, in the
// form that MetaEntity's constructor takes.
//
// The value type stored under each key is noted beside it; extraction from
// the boost::any is by exact type. "text" is std::string.
//
// A concrete entity class may derive from its key group so that its keys
// read as members of the class (e.g. MetaFeld::KEY_Validierung()).

#include <cstddef>
#include <string>

namespace kavrelrules_54_0 {

// Keys of the data type (MetaDatenartVZApp).
struct MetaDatenartKeys {
    static const std::string& KEY_Datenart();        // "Datenart": text
    static const std::string& KEY_VZ();              // "VZ": text; no value when none
    static const std::string& KEY_AppVersion();      // "AppVersion": text; no value when none
    static const std::string& KEY_Anwendung();       // "Anwendung": text
    static const std::string& KEY_Version();         // "Version": text
    static const std::string& KEY_BranchUrsprung();  // "BranchUrsprung": text
    static const std::string& KEY_Dezimaltrenner();  // "Dezimaltrenner": char
    static const std::string& KEY_VZbasiert();       // "VZbasiert": bool
    static const std::string& KEY_MetaContainer();   // "MetaContainer": const IMetaContainer*, getWertParams only
    static const std::string& KEY_ContainerListe();  // "ContainerListe": std::vector<const IMetaContainer*>
    static const std::string& KEY_MetaFeld();        // "MetaFeld": const IMetaFeld*, getWertParams only
    static const std::string& KEY_XMLReader();       // "XMLReader": const IXMLReader*
    static const std::string& KEY_XMLWriter();       // "XMLWriter": const IXMLWriter*
    static const std::string& KEY_IndexFields();     // "IndexFields": bool
    static const std::string& KEY_eXMLRootGroupLevelAsRoot();        // "eXMLRootGroupLevelAsRoot": bool
    static const std::string& KEY_eXMLRootElementName();             // "eXMLRootElementName": text
    static const std::string& KEY_eXMLSchemaSpecificationVersion();  // "eXMLSchemaSpecificationVersion": text
    static const std::string& KEY_DVLNamespace();                    // "DVLNamespace": text
    static const std::string& KEY_AnhaengeVersion();                 // "AnhaengeVersion": text
    static const std::string& KEY_AnhaengeNamespace();               // "AnhaengeNamespace": text
    static const std::string& KEY_Z81DV();                           // "Z81DV": bool
    static const std::string& KEY_Annotation();                      // "Annotation": std::map<std::string, std::string>
    static const std::string& KEY_ALL_AnnotatedEntities();  // "ALL_AnnotatedEntities": text map, getWertParams only

    // "MetaFeldEindeutig": const IMetaFeld*, getWertParams only. Not part of
    // the key list: getWert refuses it with its own message.
    static const std::string& KEY_MetaFeldUnique();

    // The 23 keys above (without KEY_MetaFeldUnique), in the order listed,
    // ended by a null pointer.
    static const char* const* keyList() noexcept;
    static constexpr std::size_t KEY_COUNT = 23;
};

// Keys of a container (MetaContainer).
struct MetaContainerKeys {
    static const std::string& KEY_Name();            // "Name": text
    static const std::string& KEY_PfadName();        // "PfadName": text
    static const std::string& KEY_ContainerListe();  // "ContainerListe": std::vector<const IMetaContainer*>
    static const std::string& KEY_FelderListe();     // "FelderListe": std::vector<const IMetaFeld*>
    static const std::string& KEY_MaxIndices();      // "MaxIndices": std::vector<long>
    static const std::string& KEY_MaxIndex();        // "MaxIndex": long; no value when none
    static const std::string& KEY_MaxUSB();          // "MaxUSB": long; no value when not given
    static const std::string& KEY_USBIndexFeld();    // "USBIndexFeld": const IMetaFeld*; null when none
    static const std::string& KEY_IndexFields();     // "IndexFields": const std::vector<const IMetaFeld*>*
    static const std::string& KEY_Annotation();      // "Annotation": std::map<std::string, std::string>

    // The 10 keys above in the order listed, ended by a null pointer.
    static const char* const* keyList() noexcept;
    static constexpr std::size_t KEY_COUNT = 10;
};

// Keys of a field (MetaFeld).
struct MetaFeldKeys {
    static const std::string& KEY_Name();                            // "Name": text
    static const std::string& KEY_PfadName();                        // "PfadName": text
    static const std::string& KEY_MaxZeile();                        // "MaxZeile": long
    static const std::string& KEY_MaxLaenge();                       // "MaxLaenge": int or the format's type
    static const std::string& KEY_MinLaenge();                       // "MinLaenge": int or the format's type
    static const std::string& KEY_Feldtyp();                         // "Feldtyp": text
    static const std::string& KEY_Fehlertext();                      // "Fehlertext": text
    static const std::string& KEY_Nachkommastellen();                // "Nachkommastellen": the format's type
    static const std::string& KEY_Format();                          // "Format": the format's type
    static const std::string& KEY_WertWahr();                        // "WertWahr": text
    static const std::string& KEY_WertFalsch();                      // "WertFalsch": text
    static const std::string& KEY_EnumerationWerte();                // "EnumerationWerte": std::vector<std::string>
    static const std::string& KEY_DezimalTrenner();                  // "DezimalTrenner": char
    static const std::string& KEY_FormatKennzeichen();               // "FormatKennzeichen": text
    static const std::string& KEY_UniqueName();                      // "UniqueName": text
    static const std::string& KEY_Sonderdruck();                     // "Sonderdruck": text
    static const std::string& KEY_EingefuegtKennzeichen();           // "EingefuegtKennzeichen": text
    static const std::string& KEY_EnumerationFreitextBezeichnung();  // "EnumerationFreitextBezeichnung": never a value
    static const std::string& KEY_VordruckZeilennummer();            // "VordruckZeilennummer": text
    static const std::string& KEY_MaxIndices();                      // "MaxIndices": std::vector<long>
    static const std::string& KEY_EnumerationOberflaechenwerte();  // "EnumerationOberflaechenwerte": the format's type
    static const std::string& KEY_SValue();                        // "SValue": the format's type
    static const std::string& KEY_ExplicitlyMandatory();           // "ExplicitlyMandatory": bool
    // "EnumerationCategoryValues": std::map<std::string, std::map<std::string, std::string>>
    static const std::string& KEY_EnumerationCategoryValues();
    static const std::string& KEY_InterneNr();        // "InterneNr": never a value
    static const std::string& KEY_Validierung();      // "Validierung": int (getWert); formal check (getWertParams)
    static const std::string& KEY_TransientField();   // "TransientField": bool
    static const std::string& KEY_SbKzRepetition1();  // "SbKzRepetition1": std::vector<long>; no value when none
    // "SbKz": std::map<std::vector<long>, std::pair<std::string, std::string>> (Sachbereich, Kennzahl)
    static const std::string& KEY_SbKz();
    static const std::string& KEY_IndexFieldRequired4SbKzQuery();   // "IndexFieldRequired4SbKzQuery": const IMetaFeld*
    static const std::string& KEY_IndexField();                     // "IndexField": bool
    static const std::string& KEY_HierarchyLevel4UsbMapping();      // "HierarchyLevel4UsbMapping": int
    static const std::string& KEY_CustomErrorMessageForRequired();  // "CustomErrorMessageForRequired": text
    static const std::string& KEY_Annotation();                     // "Annotation": std::map<std::string, std::string>

    // The 34 keys above in the order listed, ended by a null pointer.
    static const char* const* keyList() noexcept;
    static constexpr std::size_t KEY_COUNT = 34;
};

}  // namespace kavrelrules_54_0
