// The start-up of the process-wide tables.
#pragma once

namespace tessovar {

// Builds every process-wide table in the order the program start needs: the sliding-attack
// tables, the random generator's seed, the proximity table, then the keys drawn from that
// generator. Safe to call more than once; only the first call does the work.
void initTables();

}  // namespace tessovar
