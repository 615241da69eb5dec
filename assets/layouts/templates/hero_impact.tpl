# Each hero's impact where the beam lands: a standard burst and a smaller passive one, each
# ending at a label beginning "end".

instance character_AttackImpact_Tavo COLOUR=120,170,70
instance character_AttackImpact_Brant COLOUR=220,90,50
instance character_AttackImpact_Nessa COLOUR=120,200,220
instance character_AttackImpact_Iru COLOUR=60,110,210
instance character_AttackImpact_Pemo COLOUR=230,110,170

stage 200 200
frames 24
label 1 standard_attack_1
label 12 end_standard
label 13 passive_attack_1
label 24 end_passive
sprite burst 100 100 120 120 shape circle fill {COLOUR} outline 255 255 255 4
anim burst 1-12 scale 0.3>1.3 opacity 255>0
anim burst 13-24 scale 0.2>0.9 opacity 220>0
