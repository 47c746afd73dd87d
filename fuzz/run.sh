#!/usr/bin/env bash
# fuzz/run.sh FUZZER SECONDS
echo "fuzz target not built yet"; exit 0
