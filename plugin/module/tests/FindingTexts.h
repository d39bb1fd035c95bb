#pragma once

// The findings a processing gave the host's error collector, one text each,
// for comparing two runs: the records with their values, the numbered
// findings by ticket and the detailed findings by field.

#include <string>
#include <vector>

#include "ravo/host/HostRequest.h"

inline std::vector<std::string> findingTexts(const ravo::host::ErrorCollector& collector) {
    std::vector<std::string> texts;
    for (const auto& f : collector.findings) {
        std::string text = f.kind;
        for (const auto& [key, value] : f.record.values) text += "|" + key + "=" + value;
        texts.push_back(text);
    }
    for (const auto& [ticket, id] : collector.numberedFindings) texts.push_back(ticket + "#" + std::to_string(id));
    for (const auto& d : collector.detailedFindings) texts.push_back(d.fieldName + ":" + d.message);
    return texts;
}
