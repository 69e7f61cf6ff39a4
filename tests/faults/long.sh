#!/bin/sh
# The high-score file under faults, the long way: the program killed at every file call it makes
# from its first to its last, and both kinds of simultaneous saves many times over.
# Usage: tests/faults/long.sh [build directory, default build-test]
set -e
build=${1:-build-test}
DUVO_FAULTS_LONG=1 exec "$build/duvo_tests" \
  --gtest_filter='SaveUnderFaults.*:FaultRuns.*:TwoSavers.*:TwoPrograms.*'
