F,BPq"?fMeX&J%)w?p"3W'l8+\w`yk>W0Z2:orStSEPX22pB6B-,G$
sR