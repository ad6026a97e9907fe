#pragma once

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// The console table, then a table of its own from the runs' counters: a
// benchmark derives from it and prints its comparison in PrintSummary.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred)
                _runs.push_back(run);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        PrintSummary(_runs);
    }

protected:
    virtual void PrintSummary(const std::vector<Run>& runs) = 0;

    // A counter of the run; 0 when it has none of that name.
    static double Counter(const Run& run, const char* name)
    {
        auto it = run.counters.find(name);
        return it == run.counters.end() ? 0.0 : it->second.value;
    }
    static double Counter(const Run& run, const std::string& name) { return Counter(run, name.c_str()); }

private:
    std::vector<Run> _runs;
};
