playerManager = {
	["currentPlayer"] = "Brisenne",
	["players"] = {
		[1] = {
			["_difficulty"] = 1,
			["_episodeId"] = 1,
			["_losingStreak"] = 0,
			["_metaDifficulty"] = 2,
			["_name"] = "Brisenne",
			["_rev"] = 1,
			["_shiftId"] = 5,
			["_showHints"] = true,
			["_unlockedEpisode"] = 1,
			["_unlockedShift"] = 5,
			["_winningStreak"] = 0,
			["choicesMade"] = {
			},
			["choicesUnlocked"] = 0,
			["class"] = "Player",
			["css"] = 0,
			["dfti"] = 1,
			["hasSeenCredits"] = false,
			["hof"] = {
			},
			["hscuic"] = false,
			["hsetea"] = false,
			["hseuic"] = {
			},
			["hssuic"] = false,
			["hsuas"] = {
			},
			["ingredientUpgrades"] = {
			},
			["levelsCleanBeforeEnd"] = 0,
			["liked"] = false,
			["m"] = {
				[""] = 250,
				["challenge_token"] = 4,
			},
			["m_AmountGoldenPatients"] = 0,
			["m_FirstAtWorkStation"] = 1,
			["m_HasFemaleIntuition"] = false,
			["m_NrOfPatientsEntertained"] = 0,
			["m_NumTimesQuickBonus"] = 6,
			["m_PatientsHealed"] = 0,
			["mgl"] = {
			},
			["neverShowHints"] = {
				[1] = "CHALLENGE_MAP_START",
				[2] = "CLINIC_COUCH_ARROW",
				[3] = "CLINIC_FIRST_PATIENT_ARROW",
				[4] = "ChallengeIntroduction",
				[5] = "busierDay",
				[6] = "challengeDay",
			},
			["numTimesQuickBonus"] = 6,
			["patientsEntertained"] = 0,
			["pixelsTraveled"] = 37560,
			["pocas"] = {
			},
			["pocs"] = {
			},
			["properties"] = {
				["hasSeenIntro"] = true,
				["hasSeenMinigamesTutorial"] = {
					["Ointment"] = true,
				},
			},
			["seenAnimations"] = {
			},
			["seenIntroductionObjects"] = {
				[1] = "clinic_pills",
				[2] = "clinic_water",
				[3] = "ilvarapills",
				[4] = "ilvarawater",
			},
			["sh"] = {
				[1] = {
					[1] = {
						["fms"] = false,
						["hcc"] = true,
						["hhs"] = 23,
						["hssa"] = 2,
						["ntsf"] = 1,
						["sua"] = true,
					},
					[2] = {
						["fms"] = false,
						["hcc"] = true,
						["hhs"] = 30,
						["hssa"] = 2,
						["ntsf"] = 1,
						["sua"] = true,
					},
					[3] = {
						["fms"] = false,
						["hcc"] = true,
						["hhs"] = 16,
						["hssa"] = 1,
						["ntsf"] = 1,
						["sua"] = true,
					},
					[4] = {
						["fms"] = false,
						["hcc"] = true,
						["hhs"] = 30,
						["hssa"] = 1,
						["ntsf"] = 1,
						["sua"] = true,
					},
					[5] = {
						["fms"] = false,
						["hcc"] = false,
						["hhs"] = -1,
						["hssa"] = 0,
						["ntsf"] = 0,
						["sua"] = true,
					},
				},
			},
			["shpTut"] = 0,
			["ssue"] = 1,
			["starScoreChain"] = 0,
			["tablesCleaned"] = 0,
			["tablesWithPatientWaitingCleaned"] = 0,
			["timesRegisterUsed"] = 0,
			["totalNumberItemsBought"] = 0,
			["upgrades"] = {
			},
		},
	},
	["revisions"] = {
		["Brisenne"] = 1,
	},
}
