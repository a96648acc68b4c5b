#pragma once

#include "campaignkit.h"

// The crash campaign's merge rounds (crash_campaign ... --mode merge): a
// conflict copy merged by change_child and killed at random moments.
bool wantsMergeRounds(const QStringList &arguments);
int runMergeRounds(const CampaignOptions &options, const QString &work);
