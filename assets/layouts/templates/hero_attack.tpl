# Each hero's beam: drawn upwards from the clip's origin, 230 points long unscaled. It rests on
# "off"; each attack label starts a shot whose "doAttackImpact" shows where the beam lands.

instance character_Attack_Tavo COLOUR=120,170,70
instance character_Attack_Brant COLOUR=220,90,50
instance character_Attack_Nessa COLOUR=120,200,220
instance character_Attack_Iru COLOUR=60,110,210
instance character_Attack_Pemo COLOUR=230,110,170

stage 720 1140
frames 53
label 1 off
label 2 standard_attack_1
label 14 end_standard_1
label 15 standard_attack_2
label 27 end_standard_2
label 28 passive_attack_1
label 40 end_passive_1
label 41 passive_attack_2
label 53 end_passive_2
sprite beam 0 115 36 230 shape round gradient 255 255 255 {COLOUR}
marker doAttackImpact 0 230
anim beam 1-1 hide
anim beam 2-13 opacity 255>0
anim beam 14-14 hide
anim beam 15-26 opacity 255>0
anim beam 27-27 hide
anim beam 28-39 opacity 200>0
anim beam 40-40 hide
anim beam 41-52 opacity 200>0
anim beam 53-53 hide
anim doAttackImpact 1-5 hide
anim doAttackImpact 6-6 show
anim doAttackImpact 7-18 hide
anim doAttackImpact 19-19 show
anim doAttackImpact 20-31 hide
anim doAttackImpact 32-32 show
anim doAttackImpact 33-44 hide
anim doAttackImpact 45-45 show
anim doAttackImpact 46-53 hide
