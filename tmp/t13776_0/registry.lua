F,BPq"?fMeX&J%)w?p"3W'l8+\w`yk>W0Z2:orStSEPX4d9qi1T3\p|7^$
sR