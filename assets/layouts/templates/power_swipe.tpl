# The swipe-aimed powers: three attackers wait ("flappy_start".."flappy_end"); each
# "attack<n>" segment hits at "hit<n>" and returns at "end<n>"; after "end3" the closing part
# runs to "out_end". The damage-over-time clips mark where their explosions go.

instance VyrPowerAttackHeartBirds COLOUR=230,110,170
instance VyrPowerAttackEarthDamageOverTime COLOUR=120,170,70
instance VyrPowerAttackWaterDamageOverTime COLOUR=60,110,210

stage 720 1140
frames 150
label 1 flappy_start
label 30 flappy_end
label 31 attack1
label 50 hit1
label 60 end1
label 61 attack2
label 80 hit2
label 90 end2
label 91 attack3
label 110 hit3
label 120 end3
label 121 out_start
label 150 out_end
sprite attacker1 540 760 110 80 shape round fill {COLOUR} outline 30 30 30 3 caption "1"
sprite attacker2 150 620 110 80 shape round fill {COLOUR} outline 30 30 30 3 caption "2"
sprite attacker3 560 560 110 80 shape round fill {COLOUR} outline 30 30 30 3 caption "3"
marker explosionMarker 360 620
anim attacker1 1-15 y 760>775
anim attacker1 16-30 y 775>760
anim attacker2 1-15 y 620>605
anim attacker2 16-30 y 605>620
anim attacker3 1-15 y 560>572
anim attacker3 16-30 y 572>560
anim attacker1 31-50 x 540>360 y 760>620
anim attacker1 51-60 x 360>540 y 620>760
anim attacker2 61-80 x 150>360 y 620>620
anim attacker2 81-90 x 360>150 y 620>620
anim attacker3 91-110 x 560>360 y 560>620
anim attacker3 111-120 x 360>560 y 620>560
anim attacker1 121-150 y 760>1300
anim attacker2 121-150 y 620>1300
anim attacker3 121-150 y 560>1300
