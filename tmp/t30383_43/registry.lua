F,BPq"?fMeX&J%)w?p"3W'l8+\w`yk>W0Z2:orStSEPXTYpYHvN+a8K$
sR