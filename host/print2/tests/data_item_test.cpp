// The data item the engine makes of a value: its row (the first for a field
// outside a repeated group); an item filled anew in the room of the item of
// another field holds exactly what a new item of the same value holds,
// whatever the field before held (more or fewer properties, other texts); an
// item someone else still holds is left as it is.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ravo/print2/DataField.h"
#include "ravo/print2/DataSetServiceRaVoDataImpl.h"

using ravo::print2::BaseIntrusivePtr;
using ravo::print2::DataEntry;
using ravo::print2::DataItemDataField;
using ravo::print2::DataItemProperty;
using ravo::print2::DataSetServiceRaVoDataImpl;

namespace {

struct Input {
    DataEntry entry;
    int mziRow;
};

Input input(const char* name, int usb, std::vector<int> indices, const char* value, const char* sbKz,
            const char* feldtyp, const char* format, int mziRow) {
    DataEntry e;
    e.name = name;
    e.usb = usb;
    e.indices = std::move(indices);
    e.value = value;
    e.sbKz = sbKz;
    e.sbKzZweit = "";
    e.feldtyp = feldtyp;
    e.format = format;
    e.sonderdruck = "nein";
    e.nachkommastellen = 2;
    e.duso = usb == 3;
    return {e, mziRow};
}

// Everything an item says of its field, one line each.
std::string shown(const DataItemDataField& item) {
    std::ostringstream out;
    out << item.getId() << '|' << item.getValue() << '|' << item.getSachbereich() << '|' << item.getKennzahl() << '|'
        << item.getZahlenformat() << '|' << item.getDatumsformat() << '|' << item.getVordefinierterTyp() << '|'
        << item.getFormatName() << '|' << item.getSonderdruck() << '|' << item.getMzi() << '|'
        << item.getNachkommastellen() << '|' << item.getUntersachbereich() << '|' << item.getLfdNrVordruck() << '|'
        << item.hasSachbereich() << item.hasKennzahl() << item.hasDusoMarkierung() << item.hasMzi()
        << item.hasUntersachbereich() << '|';
    for (const int i : item.getIndices()) out << i << ',';
    out << '\n';
    for (auto it = item.getPropertySet()->createIterator(); it.hasNext(); it.next()) {
        const DataItemProperty& p = it.current();
        out << p.name << ' ' << p.type << " '" << p.textValue << "' " << p.intValue << ' ' << p.unsignedValue << '\n';
    }
    return out.str();
}

// A field of a repeated group stands in its row; every other field in the first (and only) row.
TEST(DataItem, AFieldOutsideARepeatedGroupStandsInRowOne) {
    const Input single = input("/EUER/AnlEÜR801/6000302", -2, {1, 1}, "1,00", "25/190", "GeldBetragMitCent", "", 0);
    const Input third = input("/EUER/AnlEÜR803/6007306", -2, {1, 3}, "2,00", "", "GeldBetragMitCent", "", 3);
    const auto outside = DataSetServiceRaVoDataImpl::makeDataItem(single.entry, single.mziRow);
    const auto inRow = DataSetServiceRaVoDataImpl::makeDataItem(third.entry, third.mziRow);
    EXPECT_TRUE(outside->hasMzi());
    EXPECT_EQ(outside->getMzi(), 1);
    EXPECT_TRUE(inRow->hasMzi());
    EXPECT_EQ(inRow->getMzi(), 3);
}

TEST(DataItem, FilledAnewHoldsWhatANewItemHolds) {
    const Input inputs[] = {
        input("/EUER/AnlEÜR801/6000302", -2, {1}, "4711,00", "25/190", "GeldBetragMitCent", "#,##0.00", 0),
        input("/EUER/Usb/6607051", 3, {2, 1, 3}, "Mehrwert Lagerhalle mit einem längeren Text", "", "String", "", 3),
        input("/EUER/6000026", -2, {}, "9198012345675", "120", "Steuernummer", "", 0),
        input("/EUER/6000020", 17, {4, 2}, "01.02.2016", " 7 ", "DatumTTMMJJJJ", "TT.MM.JJJJ", 2),
        input("/EUER/6000021", -2, {1, 1}, "DE", "", "Laenderkuerzel", "", 0),
    };
    // Each input filled into the item of each other one (and of itself).
    for (const Input& before : inputs) {
        for (const Input& now : inputs) {
            BaseIntrusivePtr<DataItemDataField> spare = DataSetServiceRaVoDataImpl::makeDataItem(before.entry, 0);
            const DataItemDataField* room = spare.get();
            const auto filled = DataSetServiceRaVoDataImpl::makeDataItem(now.entry, now.mziRow, std::move(spare));
            const auto fresh = DataSetServiceRaVoDataImpl::makeDataItem(now.entry, now.mziRow);
            EXPECT_EQ(filled.get(), room) << before.entry.name << " -> " << now.entry.name;
            EXPECT_EQ(shown(*filled), shown(*fresh)) << before.entry.name << " -> " << now.entry.name;
        }
    }
}

std::string listed(const ravo::print2::DataItemPropertySet& set) {
    std::string text;
    for (auto it = set.createIterator(); it.hasNext(); it.next()) text += it.current().name + '=' + it.current().textValue + ';';
    return text;
}

TEST(DataItem, ItemHeldElsewhereIsLeftAsItIs) {
    const Input first = input("/EUER/6000401", -2, {1}, "48600,00", "25/110", "GeldBetragMitCent", "", 0);
    const Input second = input("/EUER/6000601", -2, {1}, "9234,00", "", "GeldBetragMitCent", "", 0);
    const auto fresh = DataSetServiceRaVoDataImpl::makeDataItem(second.entry, 0);
    {
        // Someone else holds the item.
        BaseIntrusivePtr<DataItemDataField> spare = DataSetServiceRaVoDataImpl::makeDataItem(first.entry, 0);
        const BaseIntrusivePtr<DataItemDataField> holder = spare;
        const std::string before = shown(*holder);
        const auto made = DataSetServiceRaVoDataImpl::makeDataItem(second.entry, 0, std::move(spare));
        EXPECT_NE(made.get(), holder.get());
        EXPECT_EQ(shown(*holder), before);
        EXPECT_EQ(shown(*made), shown(*fresh));
    }
    {
        // Someone else holds the item's property set.
        BaseIntrusivePtr<DataItemDataField> spare = DataSetServiceRaVoDataImpl::makeDataItem(first.entry, 0);
        const auto properties = spare->getPropertySet();
        const std::string before = listed(*properties);
        const auto made = DataSetServiceRaVoDataImpl::makeDataItem(second.entry, 0, std::move(spare));
        EXPECT_NE(made->getPropertySet().get(), properties.get());
        EXPECT_EQ(listed(*properties), before);
        EXPECT_EQ(shown(*made), shown(*fresh));
    }
}

}  // namespace

namespace {

// The Sachbereich and Kennzahl a field's two texts give, written over texts that held others before.
TEST(DataItem, SachbereichAndKennzahlOfTheFieldsTexts) {
    struct Case {
        const char* first;
        const char* second;
        const char* sachbereich;
        const char* kennzahl;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"  ", "\t", "", ""},
        {"110", "", "", "110"},
        {" 110 ", "", "", "110"},
        {"25/110", "", "25", "110"},
        {" 25 / 110 ", "7", "25", "110"},
        {"25.110", "", "25", "110"},
        {"25:110", "", "25", "110"},
        {"1/2/3", "", "1", "2/3"},
        {"/110", "", "", "110"},
        {"25/", "", "25", ""},
        {"110", "25", "25", "110"},
        {"110", " 25 ", "25", "110"},
        {"110", "110", "", "110"},
        {"", "25", "25", ""},
        {"eine sehr lange Kennzahl ohne Trenner", "ein sehr langer Sachbereich daneben",
         "ein sehr langer Sachbereich daneben", "eine sehr lange Kennzahl ohne Trenner"},
    };
    for (const Case& c : cases) {
        std::string sachbereich = "ein Sachbereich von vorher, lang genug";
        std::string kennzahl = "vorher";
        ravo::print2::splitSachbereichKennzahl(c.first, c.second, sachbereich, kennzahl);
        EXPECT_EQ(sachbereich, c.sachbereich) << "'" << c.first << "' '" << c.second << "'";
        EXPECT_EQ(kennzahl, c.kennzahl) << "'" << c.first << "' '" << c.second << "'";
    }
}

// A field of many rows and columns names each of its indices, in the room of an item of fewer and of more.
TEST(DataItem, EveryIndexIsNamedByItsPlace) {
    const Input deep = input("/EUER/Tief/6000999", -2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "x", "", "String", "", 0);
    const Input flat = input("/EUER/6000021", -2, {4}, "DE", "", "Laenderkuerzel", "", 0);
    for (const Input* before : {&flat, &deep}) {
        auto item = DataSetServiceRaVoDataImpl::makeDataItem(
            deep.entry, 0, DataSetServiceRaVoDataImpl::makeDataItem(before->entry, 0));
        std::vector<std::string> indices;
        for (auto it = item->getPropertySet()->createIterator(); it.hasNext(); it.next()) {
            const DataItemProperty& p = it.current();
            if (p.name.rfind("index.", 0) == 0) indices.push_back(p.name + "=" + std::to_string(p.intValue));
        }
        const std::vector<std::string> expected = {"index.1=1", "index.2=2", "index.3=3", "index.4=4",
                                                   "index.5=5", "index.6=6", "index.7=7", "index.8=8",
                                                   "index.9=9", "index.10=10", "index.11=11"};
        EXPECT_EQ(indices, expected) << before->entry.name;
    }
}

}  // namespace
