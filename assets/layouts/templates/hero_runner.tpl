# Each hero's clip for each runner kind: an idle loop ("idle_start".."idle_end") and an attack
# ("attack_start".."attack_end", the beam is aimed until "attack_release"). The beam starts at
# "attack_marker"; the battle reads "centre_marker" and "floor_marker".

instance character_HorizontalRunning_Tavo HERO=Tavo COLOUR=120,170,70
instance character_HorizontalRunning_Brant HERO=Brant COLOUR=220,90,50
instance character_HorizontalRunning_Nessa HERO=Nessa COLOUR=120,200,220
instance character_HorizontalRunning_Iru HERO=Iru COLOUR=60,110,210
instance character_HorizontalRunning_Pemo HERO=Pemo COLOUR=230,110,170
instance character_VerticalRunning_Tavo HERO=Tavo COLOUR=120,170,70
instance character_VerticalRunning_Brant HERO=Brant COLOUR=220,90,50
instance character_VerticalRunning_Nessa HERO=Nessa COLOUR=120,200,220
instance character_VerticalRunning_Iru HERO=Iru COLOUR=60,110,210
instance character_VerticalRunning_Pemo HERO=Pemo COLOUR=230,110,170
instance character_Falling_Tavo HERO=Tavo COLOUR=120,170,70
instance character_Falling_Brant HERO=Brant COLOUR=220,90,50
instance character_Falling_Nessa HERO=Nessa COLOUR=120,200,220
instance character_Falling_Iru HERO=Iru COLOUR=60,110,210
instance character_Falling_Pemo HERO=Pemo COLOUR=230,110,170
instance character_Standing_Tavo HERO=Tavo COLOUR=120,170,70
instance character_Standing_Brant HERO=Brant COLOUR=220,90,50
instance character_Standing_Nessa HERO=Nessa COLOUR=120,200,220
instance character_Standing_Iru HERO=Iru COLOUR=60,110,210
instance character_Standing_Pemo HERO=Pemo COLOUR=230,110,170
instance character_HorizontalEcobike_Tavo HERO=Tavo COLOUR=120,170,70
instance character_HorizontalEcobike_Brant HERO=Brant COLOUR=220,90,50
instance character_HorizontalEcobike_Nessa HERO=Nessa COLOUR=120,200,220
instance character_HorizontalEcobike_Iru HERO=Iru COLOUR=60,110,210
instance character_HorizontalEcobike_Pemo HERO=Pemo COLOUR=230,110,170
instance character_UpEcobike_Tavo HERO=Tavo COLOUR=120,170,70
instance character_UpEcobike_Brant HERO=Brant COLOUR=220,90,50
instance character_UpEcobike_Nessa HERO=Nessa COLOUR=120,200,220
instance character_UpEcobike_Iru HERO=Iru COLOUR=60,110,210
instance character_UpEcobike_Pemo HERO=Pemo COLOUR=230,110,170
instance character_DownRunning_Tavo HERO=Tavo COLOUR=120,170,70
instance character_DownRunning_Brant HERO=Brant COLOUR=220,90,50
instance character_DownRunning_Nessa HERO=Nessa COLOUR=120,200,220
instance character_DownRunning_Iru HERO=Iru COLOUR=60,110,210
instance character_DownRunning_Pemo HERO=Pemo COLOUR=230,110,170
instance character_DownEcobike_Tavo HERO=Tavo COLOUR=120,170,70
instance character_DownEcobike_Brant HERO=Brant COLOUR=220,90,50
instance character_DownEcobike_Nessa HERO=Nessa COLOUR=120,200,220
instance character_DownEcobike_Iru HERO=Iru COLOUR=60,110,210
instance character_DownEcobike_Pemo HERO=Pemo COLOUR=230,110,170

stage 720 1140
frames 60
label 1 idle_start
label 30 idle_end
label 31 attack_start
label 40 attack_release
label 52 attack_end
# The hero is drawn in parts on one canvas, so the parts line up at one point and bob together.
# The battle puts the clip's page centre (360, 640) on the location's hero marker, so the hero
# stands centred on it and the lowest marker still keeps his feet above the HUD's hero panel. The
# parts' pictures are the 256 x 320 hero canvas, shown at 0.625 (160 x 200).
sprite leg_back 360 640 160 200 image gladion_{HERO}_leg_back.png scale 0.625 0.625
sprite arm_back 360 640 160 200 image gladion_{HERO}_arm_back.png scale 0.625 0.625
sprite gladion 360 640 160 200 image gladion_{HERO}_body.png scale 0.625 0.625
sprite leg_front 360 640 160 200 image gladion_{HERO}_leg_front.png scale 0.625 0.625
sprite head 360 640 160 200 image gladion_{HERO}_head.png scale 0.625 0.625
sprite eyes 360 640 160 200 image gladion_{HERO}_eyes.png scale 0.625 0.625
sprite mouth 360 640 160 200 image gladion_{HERO}_mouth.png scale 0.625 0.625
sprite arm_front 360 640 160 200 image gladion_{HERO}_arm_front.png scale 0.625 0.625
marker centre_marker 360 640
marker floor_marker 360 553
marker attack_marker 360 752
anim leg_back 1-15 y 640>646
anim leg_back 16-30 y 646>640
anim leg_back 31-40 sy 0.625>0.5875
anim leg_back 41-52 sy 0.5875>0.625
anim arm_back 1-15 y 640>646
anim arm_back 16-30 y 646>640
anim arm_back 31-40 sy 0.625>0.5875
anim arm_back 41-52 sy 0.5875>0.625
anim gladion 1-15 y 640>646
anim gladion 16-30 y 646>640
anim gladion 31-40 sy 0.625>0.5875
anim gladion 41-52 sy 0.5875>0.625
anim leg_front 1-15 y 640>646
anim leg_front 16-30 y 646>640
anim leg_front 31-40 sy 0.625>0.5875
anim leg_front 41-52 sy 0.5875>0.625
anim head 1-15 y 640>646
anim head 16-30 y 646>640
anim head 31-40 sy 0.625>0.5875
anim head 41-52 sy 0.5875>0.625
anim eyes 1-15 y 640>646
anim eyes 16-30 y 646>640
anim eyes 31-40 sy 0.625>0.5875
anim eyes 41-52 sy 0.5875>0.625
anim mouth 1-15 y 640>646
anim mouth 16-30 y 646>640
anim mouth 31-40 sy 0.625>0.5875
anim mouth 41-52 sy 0.5875>0.625
anim arm_front 1-15 y 640>646
anim arm_front 16-30 y 646>640
anim arm_front 31-40 sy 0.625>0.5875
anim arm_front 41-52 sy 0.5875>0.625
