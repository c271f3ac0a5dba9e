// The end of a test program that painted: see PoolThreads.cpp.
#pragma once

// Lets Qt's pooled threads go and waits (up to 5 s) until the system no longer lists them.
void endPoolThreads();
